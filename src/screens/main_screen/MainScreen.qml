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

    // A tap on the tab already shown scrolls its list to the top.
    component NavigationButton: TabButton {
        id: navigationButton

        property string iconName: ""
        property bool wasCurrent: false

        // A tap on the entry already selected.
        signal reselected

        Accessible.name: text
        // A screen reader's press selects the entry as a tap does.
        Accessible.onPressAction: {
            wasCurrent = checked;
            checked = true;
            clicked();
        }
        contentItem: ColumnLayout {
            spacing: 2

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: navigationButton.iconName
                color: navigationButton.checked ? Theme.primary : Material.hintTextColor
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: navigationButton.text
                font.pixelSize: 12
                color: navigationButton.checked ? Theme.primary : Material.hintTextColor
            }
        }

        onPressed: wasCurrent = checked
        onClicked: {
            if (wasCurrent)
                reselected();
            wasCurrent = false;
        }
    }

    // A tab's view, built when the tab is first selected, then kept. It is
    // built from its file: a loader cannot build a component bound to this
    // file's scope.
    component TabSlot: Loader {
        required property MainScreenState screenState
        required property int tabIndex
        required property url view
        required property string viewName
        readonly property bool selected: screenState.selectedTab === tabIndex

        function build() {
            if (selected && !item)
                setSource(view, {
                    objectName: viewName,
                    screenState: screenState
                });
        }

        onSelectedChanged: build()
        Component.onCompleted: build()
    }

    Component.onCompleted: {
        if (autoStart)
            screenState.start();
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 0
            visible: !screen.screenState.chatSelectionMode && !screen.screenState.contactsTab.selectionMode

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
                visible: screen.screenState.connected && screen.screenState.hasSettingsScreen
                contentItem: Icon {
                    name: "settings"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.settings
                onClicked: screen.screenState.openSettings()
            }
            Button {
                id: connectButton

                objectName: "connectButton"
                visible: !screen.screenState.connected
                text: Strings.connect
                Material.background: "white"
                Material.foreground: "black"
                Accessible.name: text
                onClicked: screen.screenState.openConnectScreen()
                Accessible.onPressAction: clicked()
                contentItem: Row {
                    spacing: 8

                    Icon {
                        objectName: "connectIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "bluetooth"
                        color: "black"
                        size: 18
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.connect
                        font: connectButton.font
                        color: "black"
                    }
                }
            }
            CustomPopupMenu {
                id: overflow

                objectName: "overflowMenu"
                iconColor: Theme.onAppBar
                entries: {
                    const shown = [];
                    const connected = screen.screenState.connected;
                    if (connected)
                        shown.push(overflow.disconnectEntry, overflow.divider, overflow.addContactEntry,
                                   overflow.addChannelEntry);
                    shown.push(overflow.discoverEntry);
                    if (connected && screen.screenState.selfInfoKnown)
                        shown.push(overflow.contactCodeEntry);
                    shown.push(overflow.internetMapEntry, overflow.toolsEntry);
                    if (screen.screenState.developerMode)
                        shown.push(overflow.developerMenuEntry);
                    shown.push(overflow.aboutEntry);
                    return shown;
                }

                readonly property TextMenuItem disconnectEntry: TextMenuItem {
                    iconName: "bluetooth_disabled"
                    text: Strings.disconnect
                    action: () => screen.screenState.disconnectRadio()
                }
                readonly property DividerMenuItem divider: DividerMenuItem {}
                readonly property TextMenuItem addContactEntry: TextMenuItem {
                    iconName: "person_add"
                    text: Strings.add_contact
                    action: () => screen.screenState.openAddContact()
                }
                readonly property TextMenuItem addChannelEntry: TextMenuItem {
                    iconName: "add"
                    text: Strings.add_channel
                    action: () => screen.screenState.openAddChannel()
                }
                readonly property TextMenuItem discoverEntry: TextMenuItem {
                    iconName: "radar"
                    text: Strings.discover_contacts
                    action: () => screen.screenState.openDiscover()
                }
                readonly property TextMenuItem contactCodeEntry: TextMenuItem {
                    iconName: "qr_code"
                    text: Strings.my_contact_code
                    action: () => screen.screenState.openMyContactCode()
                }
                readonly property TextMenuItem internetMapEntry: TextMenuItem {
                    iconName: "public"
                    text: Strings.internet_map
                    shown: screen.screenState.hasInternetMapScreen
                    action: () => screen.screenState.openInternetMap()
                }
                readonly property TextMenuItem toolsEntry: TextMenuItem {
                    iconName: "build"
                    text: Strings.tools
                    shown: screen.screenState.hasToolsScreen
                    action: () => screen.screenState.openTools()
                }
                readonly property TextMenuItem developerMenuEntry: TextMenuItem {
                    iconName: "developer_mode"
                    text: "Developer Menu"
                    shown: screen.screenState.hasDeveloperMenuScreen
                    action: () => screen.screenState.openDeveloperMenu()
                }
                readonly property TextMenuItem aboutEntry: TextMenuItem {
                    iconName: "info"
                    text: Strings.about_trellune
                    shown: screen.screenState.hasAboutScreen
                    action: () => screen.screenState.openAbout()
                }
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

        // Contact selection mode.
        RowLayout {
            anchors.fill: parent
            spacing: 0
            visible: screen.screenState.contactsTab.selectionMode

            // The selection stays as confirmed while its contacts are deleted.
            ToolButton {
                objectName: "exitContactSelectionButton"
                enabled: !screen.screenState.contactsTab.deleting
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.cancel
                onClicked: screen.screenState.contactsTab.exitSelectionMode()
            }
            Label {
                objectName: "contactSelectionTitle"
                Layout.fillWidth: true
                text: screen.screenState.contactsTab.selectionTitle
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "deleteContactsButton"
                enabled: !screen.screenState.contactsTab.deleting
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                Accessible.name: Strings.delete
                onClicked: screen.screenState.contactsTab.deleteSelected()
            }
            CustomPopupMenu {
                objectName: "contactSelectionMenu"
                enabled: !screen.screenState.contactsTab.deleting
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "select_all"
                        text: Strings.select_all
                        action: () => screen.screenState.contactsTab.selectAll()
                    },
                    TextMenuItem {
                        iconName: "deselect"
                        text: Strings.deselect_all
                        action: () => screen.screenState.contactsTab.deselectAll()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.export_contacts
                        action: () => screen.screenState.contactsTab.exportSelected()
                    }
                ]
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The tabs take the page's size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0

        // Every tab stays built and keeps its state; only the selected one
        // shows. The start shows one: the contacts and channels tabs are
        // built when first selected.
        StackLayout {
            anchors.fill: parent
            currentIndex: screen.screenState.selectedTab

            ChatsTab {
                id: chatsTab

                objectName: "chatsTabView"
                screenState: screen.screenState
            }
            TabSlot {
                id: contactsTab

                screenState: screen.screenState
                tabIndex: 1
                view: "qrc:/Trellune/ContactsTab.qml"
                viewName: "contactsTabView"
            }
            TabSlot {
                id: channelsTab

                screenState: screen.screenState
                tabIndex: 2
                view: "qrc:/Trellune/ChannelsTab.qml"
                viewName: "channelsTabView"
            }
            // Built at the start: built on its first selection, the map
            // would make that opening slow.
            MapWidget {
                objectName: "mapTabView"
            }
        }
    }

    footer: TabBar {
        objectName: "bottomNavigation"
        visible: !screen.screenState.chatSelectionMode && !screen.screenState.contactsTab.selectionMode
        currentIndex: screen.screenState.selectedTab
        onCurrentIndexChanged: screen.screenState.selectedTab = currentIndex

        NavigationButton {
            objectName: "chatsTab"
            text: Strings.chats
            iconName: "chat"
            Accessible.name: screen.screenState.unreadChatsCount > 0
                             ? Strings.chats + ", " + screen.screenState.unreadChatsCount : Strings.chats
            onReselected: screen.screenState.chatsTab.scrollToTop()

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
        NavigationButton {
            objectName: "contactsTab"
            text: Strings.contacts
            iconName: "person"
            onReselected: (contactsTab.item as ContactsTab).scrollToTop()
        }
        NavigationButton {
            objectName: "channelsTab"
            text: Strings.channels
            iconName: "tag"
            onReselected: (channelsTab.item as ChannelsTab).scrollToTop()
        }
        NavigationButton {
            objectName: "mapTab"
            text: Strings.map
            iconName: "map"
        }
    }
}
