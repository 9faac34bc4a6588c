pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A repeater after a login: every tab built at once and kept, only the
// selected one shown. Each tab shows the state the screen's state made for it.
ManagementPage {
    id: screen

    required property RepeaterManagementScreenState screenState

    managedState: screenState

    ManagementBanner {
        Layout.fillWidth: true
        screenState: screen.screenState
    }
    StackLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: screen.screenState.currentTab

        StatusTabView {
            tabState: screen.screenState.statusTab
        }
        // The second and third tabs by role, built at once with the page.
        Loader {
            objectName: "secondTab"
            Component.onCompleted: {
                if (screen.screenState.admin)
                    setSource("qrc:/Trellune/CommandLineWidget.qml", {
                        "publicKeyHex": screen.screenState.publicKeyHex,
                        "contactType": 2,
                        "controller": screen.screenState.controller
                    });
                else
                    setSource("qrc:/Trellune/RepeaterGuestToolsTab.qml", {
                        "toolsState": screen.screenState.guestToolsTab
                    });
            }
        }
        Loader {
            objectName: "settingsTab"
            Component.onCompleted: {
                if (screen.screenState.admin)
                    setSource("qrc:/Trellune/RepeaterSettingsTab.qml", {
                        "settingsState": screen.screenState.settingsTab
                    });
            }
        }
    }
}
