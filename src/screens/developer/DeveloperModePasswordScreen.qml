import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The developer-mode password: a lock, the explanation, the hidden field and
// the button that checks it.
Page {
    id: screen

    required property DeveloperModePasswordScreenState screenState

    title: "Developer Mode"

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: "Developer Mode"
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 360)
            spacing: 16

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "lock"
                size: 80
                color: Theme.appBar
            }
            Label {
                Layout.fillWidth: true
                text: "Authentication Required"
                font.bold: true
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: "Please log in to enable developer mode."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // Always hidden; Enter only takes the focus away.
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Icon {
                    name: "lock"
                    color: Material.hintTextColor
                }
                TextField {
                    id: passwordInput

                    objectName: "passwordInput"
                    Layout.fillWidth: true
                    placeholderText: "Password"
                    Accessible.name: "Password"
                    echoMode: TextInput.Password
                    passwordCharacter: "•"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    text: screen.screenState.password
                    onTextEdited: screen.screenState.password = text
                    Keys.onReturnPressed: passwordInput.focus = false
                    Keys.onEnterPressed: passwordInput.focus = false
                }
            }
            ProgressButton {
                objectName: "enableButton"
                Layout.fillWidth: true
                label: "Enable Developer Mode"
                onClicked: {
                    FocusUtil.dismissKeyboard(screen);
                    screen.screenState.enableDeveloperMode();
                }
            }
        }
    }
}
