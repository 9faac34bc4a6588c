pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A room server for its administrator, opening on Settings. Each tab shows
// the state the screen's state made for it.
ManagementPage {
    id: screen

    required property RoomManagementScreenState screenState

    managedState: screenState

    StackLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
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
