pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Trellune

// A sensor for its administrator, opening on Settings. Both tabs are built
// with the page and kept; only the selected one shows.
ManagementPage {
    id: screen

    required property SensorManagementScreenState screenState

    managedState: screenState

    ManagementBanner {
        Layout.fillWidth: true
        screenState: screen.screenState
    }
    StackLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: screen.screenState.currentTab

        CommandLineWidget {
            publicKeyHex: screen.screenState.publicKeyHex
            contactType: 4
            controller: screen.screenState.controller
        }
        SensorSettingsTab {
            settingsState: screen.screenState.settingsTab
        }
    }
}
