pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The home screen: the app bar with the connection and battery line and the
// menus, the four tabs behind the bottom navigation, and selection modes.
Page {
    id: screen

    // The state; a test may give one already prepared.
    property MainScreenState screenState: MainScreenState {}
    // Started when shown (tests that prepare the state start it themselves).
    property bool autoStart: true

    title: Strings.trellune

    Component.onCompleted: {
        if (autoStart)
            screenState.start();
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 0
            visible: !screen.screenState.chatSelectionMode

            // Title and subtitle; a tap shows the voltage instead of the percentage.
            AbstractButton {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                Layout.fillHeight: true
                leftPadding: 16
                focusPolicy: Qt.StrongFocus
                Accessible.name: Strings.trellune + ", " + screen.screenState.subtitle
                onClicked: screen.screenState.toggleVoltage()

                contentItem: ColumnLayout {
                    spacing: 0

                    Item {
                        Layout.fillHeight: true
                    }
                    Label {
                        text: Strings.trellune
                        font.pixelSize: 20
                    }
                    RowLayout {
                        spacing: 4

                        Icon {
                            visible: screen.screenState.connected && screen.screenState.batteryPercentage >= 0
                                     && !screen.screenState.syncing
                            name: screen.screenState.batteryBars >= 7 ? "battery_full"
                                  : "battery_" + screen.screenState.batteryBars + "_bar"
                            size: 16
                            color: "white"
                        }
                        Label {
                            objectName: "subtitle"
                            text: screen.screenState.subtitle
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            opacity: 0.9
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }
            }

            CustomPopupMenu {
                objectName: "advertMenu"
                visible: screen.screenState.connected
                iconName: "sensors"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "sensors"
                        text: Strings.advert_zero_hop
                        action: () => screen.screenState.sendZeroHopAdvert()
                    },
                    TextMenuItem {
                        iconName: "cell_tower"
                        text: Strings.advert_flood_routed
                        action: () => screen.screenState.sendFloodAdvert()
                    },
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.advert_to_clipboard
                        action: () => screen.screenState.copyAdvertToClipboard()
                    }
                ]
            }
            ToolButton {
                objectName: "settingsButton"
                visible: screen.screenState.connected
                contentItem: Icon {
                    name: "settings"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.settings
                onClicked: screen.screenState.openScreen("SettingsScreen")
            }
            Button {
                objectName: "connectButton"
                visible: !screen.screenState.connected
                text: Strings.connect
                Material.background: "white"
                Material.foreground: "black"
                onClicked: screen.screenState.openScreen("ConnectScreen")
            }
            CustomPopupMenu {
                objectName: "overflowMenu"
                iconColor: Theme.onAppBar
                entries: screen.screenState.connected ? connectedEntries : disconnectedEntries

                readonly property list<QtObject> connectedEntries: [
                    TextMenuItem {
                        iconName: "bluetooth_disabled"
                        text: Strings.disconnect
                        action: () => screen.screenState.disconnectRadio()
                    },
                    DividerMenuItem {},
                    TextMenuItem {
                        iconName: "person_add"
                        text: Strings.add_contact
                        action: () => screen.screenState.openScreen("AddContactScreen")
                    },
                    TextMenuItem {
                        iconName: "add"
                        text: Strings.add_channel
                        action: () => screen.screenState.openScreen("AddChannelScreen")
                    },
                    TextMenuItem {
                        iconName: "radar"
                        text: Strings.discover_contacts
                        action: () => screen.screenState.openScreen("DiscoverScreen")
                    },
                    TextMenuItem {
                        iconName: "qr_code"
                        text: Strings.my_contact_code
                        action: () => screen.screenState.openMyContactCode()
                    },
                    TextMenuItem {
                        iconName: "public"
                        text: Strings.internet_map
                        action: () => screen.screenState.openScreen("InternetMapScreen")
                    },
                    TextMenuItem {
                        iconName: "build"
                        text: Strings.tools
                        action: () => screen.screenState.openScreen("ToolsScreen")
                    },
                    TextMenuItem {
                        iconName: "info"
                        text: Strings.about_trellune
                        action: () => screen.screenState.openScreen("AboutScreen")
                    }
                ]
                readonly property list<QtObject> disconnectedEntries: [
                    TextMenuItem {
                        iconName: "radar"
                        text: Strings.discover_contacts
                        action: () => screen.screenState.openScreen("DiscoverScreen")
                    },
                    TextMenuItem {
                        iconName: "public"
                        text: Strings.internet_map
                        action: () => screen.screenState.openScreen("InternetMapScreen")
                    },
                    TextMenuItem {
                        iconName: "build"
                        text: Strings.tools
                        action: () => screen.screenState.openScreen("ToolsScreen")
                    },
                    TextMenuItem {
                        iconName: "info"
                        text: Strings.about_trellune
                        action: () => screen.screenState.openScreen("AboutScreen")
                    }
                ]
            }
        }

        // Chat selection mode.
        RowLayout {
            anchors.fill: parent
            spacing: 0
            visible: screen.screenState.chatSelectionMode

            ToolButton {
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.cancel
                onClicked: screen.screenState.exitChatMultiSelectMode()
            }
            Label {
                objectName: "selectionTitle"
                Layout.fillWidth: true
                text: screen.screenState.selectionTitle
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "deleteChatsButton"
                enabled: !screen.screenState.deletingChats
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.delete
                onClicked: screen.screenState.deleteSelectedChats()
            }
            CustomPopupMenu {
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "select_all"
                        text: Strings.select_all
                        action: () => screen.screenState.selectAllChats()
                    },
                    TextMenuItem {
                        iconName: "deselect"
                        text: Strings.deselect_all
                        action: () => screen.screenState.deselectAllChats()
                    }
                ]
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: screen.screenState.selectedTab

        // Chats.
        Item {
            ListView {
                id: chatList

                objectName: "chatList"
                anchors.fill: parent
                clip: true
                visible: count > 0
                model: screen.screenState.chats
                // Room below the last row for the new-chat button.
                bottomMargin: 88
                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string title
                    required property bool titleItalic
                    required property string preview
                    required property int unreadCount
                    required property bool unreadMuted
                    required property bool selected
                    required property bool isChannel
                    required property string channelIcon

                    width: ListView.view.width
                    highlighted: selected
                    Accessible.name: title
                    onClicked: screen.screenState.openChat(index)
                    onPressAndHold: screen.screenState.startChatSelection(chatKeyOf(index))

                    function chatKeyOf(rowIndex) {
                        return chatList.model.data(chatList.model.index(rowIndex, 0), Qt.UserRole + 1);
                    }

                    RightClickHandler {
                        onRightClicked: row.pressAndHold()
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        Icon {
                            name: row.isChannel ? row.channelIcon : (row.titleItalic ? "help" : "person")
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                font.italic: row.titleItalic
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.preview
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                opacity: 0.7
                            }
                        }
                        BadgeLabel {
                            visible: row.unreadCount > 0
                            text: String(row.unreadCount)
                            colour: row.unreadMuted ? Theme.grey600 : Theme.failure
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                anchors.fill: parent
                visible: chatList.count === 0
                iconName: screen.screenState.connected ? "chat" : "bluetooth"
                title: screen.screenState.connected || screen.screenState.chatsCount > 0 ? Strings.no_chats
                                                                                        : Strings.not_connected
                subtitle: screen.screenState.connected || screen.screenState.chatsCount > 0
                          ? Strings.no_chats_info : Strings.connect_a_trellune_device_to_continue
            }
        }
        // Contacts, channels and the map come with their own views.
        Item {
            Label {
                anchors.centerIn: parent
                text: Strings.contacts
            }
        }
        Item {
            Label {
                anchors.centerIn: parent
                text: Strings.channels
            }
        }
        Item {}
    }

    footer: TabBar {
        objectName: "bottomNavigation"
        visible: !screen.screenState.chatSelectionMode
        currentIndex: screen.screenState.selectedTab
        onCurrentIndexChanged: screen.screenState.selectedTab = currentIndex

        TabButton {
            objectName: "chatsTab"
            text: Strings.chats
            Accessible.name: screen.screenState.unreadChatsCount > 0
                             ? Strings.chats + ", " + screen.screenState.unreadChatsCount : Strings.chats

            BadgeLabel {
                objectName: "chatsBadge"
                visible: screen.screenState.unreadChatsCount > 0
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 6
                text: String(screen.screenState.unreadChatsCount)
                fontSize: 11
            }
        }
        TabButton {
            text: Strings.contacts
        }
        TabButton {
            text: Strings.channels
        }
        TabButton {
            text: Strings.map
        }
    }
}
