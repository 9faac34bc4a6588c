import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One field for a region's name, stored by the check button.
Page {
    id: screen

    required property AddRegionScreenState screenState

    title: Strings.add_region

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.add_region
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.add_region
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
            spacing: 4

            Label {
                text: Strings.region_name
                color: Material.hintTextColor
                font.pixelSize: 12
            }
            TextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                text: screen.screenState.name
                maximumLength: screen.screenState.maxLength
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: Strings.region_name
                focus: true
                onTextEdited: screen.screenState.name = text
                onAccepted: focus = false
            }
            Label {
                Layout.alignment: Qt.AlignRight
                text: nameField.length + "/" + screen.screenState.maxLength
                color: Material.hintTextColor
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    Component.onCompleted: nameField.forceActiveFocus()
}
