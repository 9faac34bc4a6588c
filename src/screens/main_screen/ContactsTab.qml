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
    readonly property alias list: contactList

    // The button of the empty state: add a contact, clear the search, or show every contact.
    function emptyStateAction() {
        if (tab.screenState.contactsEmptyState === "noContacts")
            tab.screenState.openScreen("AddContactScreen");
        else if (tab.screenState.contactsEmptyState === "noResults")
            tab.screenState.contactsSearchController.clear();
        else
            tab.screenState.chooseContactsFilter("all");
    }

    function scrollToTop() {
        toTop.to = contactList.originY;
        toTop.restart();
    }

    EmptyStateActionWidget {
        objectName: "contactsNotConnected"
        anchors.fill: parent
        visible: tab.screenState.contactsEmptyState === "notConnected"
        iconName: "bluetooth"
        title: Strings.not_connected
        subtitle: Strings.connect_a_trellune_device_to_continue
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: tab.screenState.contactsEmptyState !== "notConnected"

        CustomSearchBar {
            objectName: "contactsSearchBar"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: tab.screenState.contactsCount > 0
            label: tab.screenState.contactsSearchHint
            controller: tab.screenState.contactsSearchController
            onSearchChanged: text => tab.screenState.contactsSearchText = text
            filterMenu: FilterPopupMenu {
                objectName: "contactsFilterMenu"
                active: tab.screenState.contactsFilterActive
                entries: [
                    FilterPopupMenuLabelItem {
                        text: Strings.order
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.a_to_z
                        value: "a-z"
                        groupValue: tab.screenState.contactsOrder
                        action: () => tab.screenState.setContactsOrder("a-z")
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.heard_recently
                        value: "heard-recently"
                        groupValue: tab.screenState.contactsOrder
                        action: () => tab.screenState.setContactsOrder("heard-recently")
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.latest_messages
                        value: "latest-messages"
                        groupValue: tab.screenState.contactsOrder
                        action: () => tab.screenState.setContactsOrder("latest-messages")
                    },
                    FilterPopupMenuLabelItem {
                        text: Strings.filter
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.all
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("all"))
                        action: () => tab.screenState.chooseContactsFilter("all")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.favourites
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("favourite"))
                        action: () => tab.screenState.chooseContactsFilter("favourite")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.users
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("chat"))
                        action: () => tab.screenState.chooseContactsFilter("chat")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.repeaters
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("repeater"))
                        action: () => tab.screenState.chooseContactsFilter("repeater")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.room_servers
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("room"))
                        action: () => tab.screenState.chooseContactsFilter("room")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.sensors
                        checked: (tab.screenState.contactsFilter, tab.screenState.hasContactsFilter("sensor"))
                        action: () => tab.screenState.chooseContactsFilter("sensor")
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
                model: tab.screenState.contactList
                // Rows scrolled out are kept and given the rows scrolled in:
                // building a row costs more than a frame has to spare.
                reuseItems: true
                // Pulling down past the top syncs the contacts, unless contacts are being selected.
                boundsBehavior: tab.screenState.contactsPullToRefresh ? Flickable.DragOverBounds
                                                                      : Flickable.StopAtBounds
                onDragEnded: {
                    if (verticalOvershoot < -64 && tab.screenState.contactsPullToRefresh)
                        tab.screenState.refreshContacts();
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
                    showShortKey: tab.screenState.showPublicKey
                    unreadIndicatorEnabled: !tab.screenState.contactSelectionMode
                    tapAction: () => tab.screenState.openContact(row.key)
                    longPressAction: () => tab.screenState.startContactSelection(row.key)
                    readonly property bool selectionMode: tab.screenState.contactSelectionMode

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
                            padding: 0
                            Accessible.name: row.title
                            onClicked: tab.screenState.toggleContactSelected(row.key)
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
                                action: () => tab.screenState.openContactDetails(row.key)
                            }
                            readonly property TextMenuItem share: TextMenuItem {
                                iconName: "share"
                                text: Strings.share
                                action: () => tab.screenState.shareContact(row.key)
                            }
                            readonly property TextMenuItem setPath: TextMenuItem {
                                iconName: "route"
                                text: Strings.set_path
                                action: () => tab.screenState.setContactPath(row.key)
                            }
                            readonly property TextMenuItem resetPath: TextMenuItem {
                                iconName: "restart_alt"
                                text: Strings.reset_path
                                action: () => tab.screenState.resetContactPath(row.key)
                            }
                            readonly property TextMenuItem ping: TextMenuItem {
                                iconName: "network_ping"
                                text: Strings.ping_zero_hop
                                action: () => tab.screenState.pingContact(row.key)
                                longPressAction: () => tab.screenState.pingContactWithChoice(row.key)
                            }
                            readonly property TextMenuItem trace: TextMenuItem {
                                iconName: "timeline"
                                text: Strings.trace_path
                                shown: Screens.exists("TracePathScreen")
                                action: () => tab.screenState.traceContact(row.key)
                            }
                            readonly property TextMenuItem remove: TextMenuItem {
                                iconName: "delete"
                                text: Strings.remove_contact
                                action: () => tab.screenState.removeContact(row.key)
                            }
                            readonly property TextMenuItem favourite: TextMenuItem {
                                iconName: row.model.favourite ? "check_box" : "check_box_outline_blank"
                                text: Strings.favourite
                                action: () => tab.screenState.toggleContactFavourite(row.key)
                            }
                        }
                    }
                }
            }

            BusyIndicator {
                objectName: "contactsRefreshing"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                running: tab.screenState.contactsSyncing
                visible: running
            }

            EmptyStateActionWidget {
                objectName: "contactsEmptyState"
                anchors.fill: parent
                visible: contactList.count === 0
                iconName: tab.screenState.contactsEmptyState === "noContacts" ? "people" : "search_off"
                title: tab.screenState.contactsEmptyState === "noContacts" ? Strings.no_contacts : Strings.no_results
                subtitle: tab.screenState.contactsEmptyState === "noContacts" ? Strings.no_contacts_info
                          : tab.screenState.contactsEmptyState === "noResults" ? Strings.no_contacts_match_your_search
                          : Strings.no_contacts_match_your_filters
                actionLabel: tab.screenState.contactsEmptyState === "noContacts" ? Strings.add_contact
                             : tab.screenState.contactsEmptyState === "noResults" ? Strings.clear_search
                             : Strings.show_all_contacts
                action: () => tab.emptyStateAction()
            }
        }
    }
}
