import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The contact's advertised name, read-only, and the name only this
// application shows, saved by the check button.
Page {
    id: screen

    required property RenameContactScreenState screenState

    title: Strings.rename_contact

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
                title: Strings.rename_contact
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.rename_contact
                busy: screen.screenState.busy
                indicatorColor: Theme.onAppBar
                onActivated: {
                    FocusUtil.dismissKeyboard(screen);
                    screen.screenState.save();
                }
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    text: Strings.original_name
                    color: Material.hintTextColor
                    font.pixelSize: 12
                }
                TextField {
                    objectName: "originalNameField"
                    Layout.fillWidth: true
                    text: screen.screenState.originalName
                    readOnly: true
                    Accessible.name: Strings.original_name
                    onAccepted: focus = false
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    text: Strings.custom_name
                    color: Material.hintTextColor
                    font.pixelSize: 12
                }
                RowLayout {
                    Layout.fillWidth: true

                    TextField {
                        id: customNameField

                        objectName: "customNameField"
                        Layout.fillWidth: true
                        text: screen.screenState.customName
                        inputMethodHints: Qt.ImhNoPredictiveText
                        Accessible.name: Strings.custom_name
                        onTextEdited: screen.screenState.customName = text
                        onAccepted: focus = false
                    }
                    ToolButton {
                        objectName: "clearButton"
                        text: Strings.clear
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        contentItem: Icon {
                            name: "close"
                        }
                        onClicked: screen.screenState.clear()
                    }
                }
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: screen.screenState.characterCount + "/" + screen.screenState.maxCharacters
                    color: Material.hintTextColor
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
