pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A repeater after a login: every tab built at once and kept, only the
// selected one shown. Each tab shows the state the screen's state made for it.
Page {
    id: screen

    required property RepeaterManagementScreenState screenState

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

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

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
