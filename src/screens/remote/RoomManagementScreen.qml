pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A room server for its administrator, opening on Settings. Each tab shows
// the state the screen's state made for it.
Page {
    id: screen

    required property RoomManagementScreenState screenState

    title: screenState.title

    header: RemoteAppBar {
        title: screen.screenState.title
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ManagementMenuButton {
            screenState: screen.screenState
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        StackLayout {
            anchors.fill: parent
            currentIndex: screen.screenState.currentTab

            StatusTabView {
                tabState: screen.screenState.statusTab
            }
            CommandLineWidget {
                publicKeyHex: screen.screenState.publicKeyHex
                contactType: 3
                controller: screen.screenState.controller
            }
            RoomSettingsTab {
                settingsState: screen.screenState.settingsTab
            }
        }
    }

    footer: TabBar {
        objectName: "managementTabs"
        currentIndex: screen.screenState.currentTab

        Repeater {
            model: screen.screenState.tabs

            TabButton {
                required property int index
                required property string modelData

                text: modelData
                Accessible.name: modelData
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.currentTab = index
            }
        }
    }
}
