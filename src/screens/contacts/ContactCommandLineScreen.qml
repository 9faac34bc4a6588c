pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The remote command line of a contact: the one-time banner about the
// permission its owner must grant, then the console, which takes the rest of
// the screen. The menu deletes the contact's command history.
Page {
    id: screen

    required property ContactCommandLineScreenState screenState

    title: Strings.command_line

    // The console is built from its own file, with the contact's key and
    // type; without a contact there is none.
    Component.onCompleted: {
        if (!screen.screenState.hasContact)
            return;
        consoleLoader.setSource("qrc:/Trellune/CommandLineWidget.qml", {
            "publicKeyHex": screen.screenState.publicKeyHex,
            "contactType": screen.screenState.contactType
        });
    }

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
                objectName: "menuButton"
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

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "remoteCliBanner"
            Layout.fillWidth: true
            visible: !screen.screenState.hasSeenRemoteCliBanner
            text: Strings.the_owner_of_this_node_must_grant_you_permission_to_manage_it_via_cli
            closeAction: () => screen.screenState.closeBanner()
        }
        Loader {
            id: consoleLoader

            objectName: "console"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
