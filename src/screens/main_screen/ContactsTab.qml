pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The contacts tab: the search bar with its order and filter menu over the
// contacts, or the empty state. Pulling the list down syncs the contacts.
Item {
    id: tab

    required property MainScreenState screenState
    readonly property ContactsTabState contactsTab: screenState.contactsTab
    readonly property alias list: contactList

    // The button of the empty state: add a contact, clear the search, or show every contact.
    function emptyStateAction() {
        if (tab.contactsTab.emptyState === "noContacts")
            tab.screenState.openAddContact();
        else if (tab.contactsTab.emptyState === "noResults")
            tab.contactsTab.searchController.clear();
        else
            tab.contactsTab.chooseFilter("all");
    }

    function scrollToTop() {
        toTop.to = contactList.originY;
        toTop.restart();
    }

    EmptyStateActionWidget {
        objectName: "contactsNotConnected"
        anchors.fill: parent
        visible: tab.contactsTab.emptyState === "notConnected"
        iconName: "bluetooth"
        title: Strings.not_connected
        subtitle: Strings.connect_a_trellune_device_to_continue
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: tab.contactsTab.emptyState !== "notConnected"

        CustomSearchBar {
            objectName: "contactsSearchBar"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: tab.contactsTab.count > 0
            label: tab.contactsTab.searchHint
            controller: tab.contactsTab.searchController
            onSearchChanged: text => tab.contactsTab.searchText = text
            filterMenu: FilterPopupMenu {
                objectName: "contactsFilterMenu"
                active: tab.contactsTab.filterActive
                entries: [
                    FilterPopupMenuLabelItem {
                        text: Strings.order
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.a_to_z
                        value: "a-z"
                        groupValue: tab.contactsTab.order
                        action: () => tab.contactsTab.setOrder("a-z")
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.heard_recently
                        value: "heard-recently"
                        groupValue: tab.contactsTab.order
                        action: () => tab.contactsTab.setOrder("heard-recently")
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.latest_messages
                        value: "latest-messages"
                        groupValue: tab.contactsTab.order
                        action: () => tab.contactsTab.setOrder("latest-messages")
                    },
                    FilterPopupMenuLabelItem {
                        text: Strings.filter
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.all
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("all"))
                        action: () => tab.contactsTab.chooseFilter("all")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.favourites
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("favourite"))
                        action: () => tab.contactsTab.chooseFilter("favourite")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.users
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("chat"))
                        action: () => tab.contactsTab.chooseFilter("chat")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.repeaters
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("repeater"))
                        action: () => tab.contactsTab.chooseFilter("repeater")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.room_servers
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("room"))
                        action: () => tab.contactsTab.chooseFilter("room")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.sensors
                        checked: (tab.contactsTab.filter, tab.contactsTab.hasFilter("sensor"))
                        action: () => tab.contactsTab.chooseFilter("sensor")
                    }
                ]
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: contactList

                objectName: "contactList"
                anchors.fill: parent
                clip: true
                visible: count > 0
                model: tab.contactsTab.contactList
                // Rows scrolled out are kept and given the rows scrolled in:
                // building a row costs more than a frame has to spare.
                reuseItems: true
                // Pulling down past the top syncs the contacts, unless contacts are being selected.
                boundsBehavior: tab.contactsTab.pullToRefresh ? Flickable.DragOverBounds
                                                                      : Flickable.StopAtBounds
                onDragEnded: {
                    if (verticalOvershoot < -64 && tab.contactsTab.pullToRefresh)
                        tab.contactsTab.refresh();
                }

                NumberAnimation {
                    id: toTop

                    target: contactList
                    property: "contentY"
                    duration: 200
                    easing.type: Easing.InOutQuad
                }

                delegate: ContactListItem {
                    id: row

                    required property int index
                    required property var model

                    readonly property string key: model.publicKey
                    readonly property int contactType: model.type

                    width: ListView.view.width
                    contact: model.contact
                    unreadCount: model.unreadCount
                    selected: model.selected
                    showShortKey: tab.contactsTab.showPublicKey
                    unreadIndicatorEnabled: !tab.contactsTab.selectionMode
                    tapAction: () => tab.contactsTab.openContact(row.key)
                    longPressAction: () => tab.contactsTab.startSelection(row.key)
                    readonly property bool selectionMode: tab.contactsTab.selectionMode

                    // Only what the mode shows is built: the selection box, else the menu.
                    function buildTrailing() {
                        const previous = row.trailing;
                        row.trailing = (row.selectionMode ? row.selectionBox : row.contactMenu).createObject(row);
                        if (previous)
                            previous.destroy();
                    }

                    onSelectionModeChanged: buildTrailing()
                    Component.onCompleted: buildTrailing()

                    property Component selectionBox: Component {
                        CheckBox {
                            objectName: "contactSelectionBox"
                            // The state changes the selection: the box only shows it.
                            checkable: false
                            checked: row.model.selected
                            enabled: !tab.contactsTab.deleting
                            padding: 0
                            Accessible.name: row.title
                            onClicked: tab.contactsTab.toggleSelected(row.key)
                        }
                    }

                    property Component contactMenu: Component {
                        CustomPopupMenu {
                            id: menu

                            objectName: "contactMenu"
                            entries: {
                                const shown = [menu.details, menu.share, menu.setPath, menu.resetPath];
                                if (row.contactType === 2 || row.contactType === 3)
                                    shown.push(menu.ping);
                                if (row.contactType === 2)
                                    shown.push(menu.trace);
                                shown.push(menu.remove, menu.favourite);
                                return shown;
                            }

                            readonly property TextMenuItem details: TextMenuItem {
                                iconName: "info"
                                text: Strings.details
                                action: () => tab.contactsTab.openContactDetails(row.key)
                            }
                            readonly property TextMenuItem share: TextMenuItem {
                                iconName: "share"
                                text: Strings.share
                                action: () => tab.contactsTab.shareContact(row.key)
                            }
                            readonly property TextMenuItem setPath: TextMenuItem {
                                iconName: "route"
                                text: Strings.set_path
                                action: () => tab.contactsTab.setContactPath(row.key)
                            }
                            readonly property TextMenuItem resetPath: TextMenuItem {
                                iconName: "restart_alt"
                                text: Strings.reset_path
                                action: () => tab.contactsTab.resetContactPath(row.key)
                            }
                            readonly property TextMenuItem ping: TextMenuItem {
                                iconName: "network_ping"
                                text: Strings.ping_zero_hop
                                action: () => tab.contactsTab.pingContact(row.key)
                                longPressAction: () => tab.contactsTab.pingContactWithChoice(row.key)
                            }
                            readonly property TextMenuItem trace: TextMenuItem {
                                iconName: "timeline"
                                text: Strings.trace_path
                                shown: Screens.exists("TracePathScreen")
                                action: () => tab.contactsTab.traceContact(row.key)
                            }
                            readonly property TextMenuItem remove: TextMenuItem {
                                iconName: "delete"
                                text: Strings.remove_contact
                                action: () => tab.contactsTab.removeContact(row.key)
                            }
                            readonly property TextMenuItem favourite: TextMenuItem {
                                iconName: row.model.favourite ? "check_box" : "check_box_outline_blank"
                                text: Strings.favourite
                                action: () => tab.contactsTab.toggleContactFavourite(row.key)
                            }
                        }
                    }
                }
            }

            BusyIndicator {
                objectName: "contactsRefreshing"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                running: tab.contactsTab.syncing
                visible: running
            }

            EmptyStateActionWidget {
                objectName: "contactsEmptyState"
                anchors.fill: parent
                visible: contactList.count === 0
                iconName: tab.contactsTab.emptyState === "noContacts" ? "people" : "search_off"
                title: tab.contactsTab.emptyState === "noContacts" ? Strings.no_contacts : Strings.no_results
                subtitle: tab.contactsTab.emptyState === "noContacts" ? Strings.no_contacts_info
                          : tab.contactsTab.emptyState === "noResults" ? Strings.no_contacts_match_your_search
                          : Strings.no_contacts_match_your_filters
                actionLabel: tab.contactsTab.emptyState === "noContacts" ? Strings.add_contact
                             : tab.contactsTab.emptyState === "noResults" ? Strings.clear_search
                             : Strings.show_all_contacts
                action: () => tab.emptyStateAction()
            }
        }
    }
}
