import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The connected radio's own command line, with the menu entry that deletes
// its history.
Page {
    id: screen

    required property LocalCommandLineScreenState screenState

    title: Strings.command_line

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
                title: Strings.command_line
                subtitle: screen.screenState.subtitle
            }
            CustomPopupMenu {
                objectName: "commandLineMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "delete"
                        text: Strings.delete_command_history
                        action: () => screen.screenState.deleteCommandHistory()
                    }
                ]
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        LocalCommandLineWidget {
            objectName: "console"
            anchors.fill: parent
        }
    }
}
