pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A repeater after a login: every tab built at once and kept, only the
// selected one shown. Arguments: `publicKey` (hex), `isAdmin`, and
// `clockAtLogin` and `firmwareLevel` when the login reply had them.
Page {
    id: screen

    property string publicKey
    property bool isAdmin: false
    property var clockAtLogin
    property var firmwareLevel

    title: managementState.title

    RepeaterManagementScreenState {
        id: managementState
    }

    Component.onCompleted: managementState.open(publicKey, isAdmin, clockAtLogin, firmwareLevel)

    header: RemoteAppBar {
        title: managementState.title
        subtitle: managementState.subtitle
        onBack: managementState.goBack()

        ManagementMenuButton {
            screenState: managementState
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
                screenState: managementState
            }
            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: managementState.currentTab

                RepeaterStatusTab {
                    publicKeyHex: screen.publicKey
                    clockAtLogin: screen.clockAtLogin
                }
                // The second and third tabs by role, built at once with the page.
                Loader {
                    objectName: "secondTab"
                    Component.onCompleted: {
                        if (screen.isAdmin)
                            setSource("qrc:/Trellune/CommandLineWidget.qml", {
                                "publicKeyHex": screen.publicKey,
                                "contactType": 2,
                                "controller": managementState.controller
                            });
                        else
                            setSource("qrc:/Trellune/RepeaterGuestToolsTab.qml", {
                                "publicKeyHex": screen.publicKey,
                                "firmwareLevel": screen.firmwareLevel
                            });
                    }
                }
                Loader {
                    objectName: "settingsTab"
                    Component.onCompleted: {
                        if (screen.isAdmin)
                            setSource("qrc:/Trellune/RepeaterSettingsTab.qml", {
                                "publicKeyHex": screen.publicKey,
                                "firmwareLevel": screen.firmwareLevel
                            });
                    }
                }
            }
        }
    }

    footer: TabBar {
        objectName: "managementTabs"
        currentIndex: managementState.currentTab

        Repeater {
            model: managementState.tabs

            TabButton {
                required property int index
                required property string modelData

                text: modelData
                Accessible.name: modelData
                Accessible.onPressAction: clicked()
                onClicked: managementState.currentTab = index
            }
        }
    }
}
