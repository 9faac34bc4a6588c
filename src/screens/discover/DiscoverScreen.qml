pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Every node the radio heard: the list with its search, filters and order,
// or the discover map; selection mode on a long press.
Page {
    id: screen

    required property DiscoverScreenState screenState

    title: Strings.discover
    focus: true
    Keys.onBackPressed: screen.screenState.back()
    Keys.onEscapePressed: screen.screenState.back()

    CustomSearchBarController {
        id: searchController
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: screen.screenState.selecting ? Strings.cancel : Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: screen.screenState.selecting ? "close" : "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.back()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: screen.screenState.selecting ? screen.screenState.selectionTitle : Strings.discover
                subtitle: screen.screenState.selecting ? "" : Strings.recent_node_adverts
            }
            ToolButton {
                objectName: "deleteSelectedButton"
                visible: screen.screenState.selecting
                text: Strings.delete
                Accessible.name: text
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.deleteSelected()
            }
            CustomPopupMenu {
                objectName: "selectionMenu"
                visible: screen.screenState.selecting
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "select_all"
                        text: Strings.select_all
                        action: () => screen.screenState.selectAll()
                    },
                    TextMenuItem {
                        iconName: "deselect"
                        text: Strings.deselect_all
                        action: () => screen.screenState.deselectAll()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.export_contacts
                        action: () => screen.screenState.exportSelected()
                    }
                ]
            }
            CustomPopupMenu {
                objectName: "screenMenu"
                visible: !screen.screenState.selecting
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "settings"
                        text: Strings.auto_add_settings
                        shown: screen.screenState.autoAddSettingsShown
                        action: () => screen.screenState.openAutoAddSettings()
                    },
                    TextMenuItem {
                        iconName: screen.screenState.showAdded ? "check_box" : "check_box_outline_blank"
                        text: Strings.show_added_contacts
                        action: () => screen.screenState.toggleShowAdded()
                    },
                    TextMenuItem {
                        iconName: "upload"
                        text: Strings.import_json
                        action: () => screen.screenState.importJson()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.export_json
                        action: () => screen.screenState.exportJson()
                    },
                    TextMenuItem {
                        iconName: "delete"
                        text: Strings.clear_discover_list
                        action: () => screen.screenState.clearList()
                    }
                ]
            }
        }
    }

    // The map is built the first time it shows and then stays built: it
    // keeps its camera while the list shows.
    StackLayout {
        anchors.fill: parent
        currentIndex: screen.screenState.view

        AutoDismissKeyboard {
            implicitWidth: 0
            implicitHeight: 0

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                CustomSearchBar {
                    objectName: "searchBar"
                    Layout.fillWidth: true
                    Layout.margins: 8
                    controller: searchController
                    label: screen.screenState.searchHint
                    onSearchChanged: text => screen.screenState.setQuery(text)
                    filterMenu: FilterPopupMenu {
                        objectName: "filterMenu"
                        active: screen.screenState.filterActive
                        entries: [
                            FilterPopupMenuLabelItem {
                                text: Strings.order
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.heard_recently
                                value: "heard-recently"
                                groupValue: screen.screenState.order
                                action: () => screen.screenState.setOrder("heard-recently")
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.least_hops
                                value: "least-hops"
                                groupValue: screen.screenState.order
                                action: () => screen.screenState.setOrder("least-hops")
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.most_hops
                                value: "most-hops"
                                groupValue: screen.screenState.order
                                action: () => screen.screenState.setOrder("most-hops")
                            },
                            FilterPopupMenuLabelItem {
                                text: Strings.filter
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.all
                                checked: (screen.screenState.typeFilter, screen.screenState.hasType("all"))
                                action: () => screen.screenState.setTypeFilter("all")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.users
                                checked: (screen.screenState.typeFilter, screen.screenState.hasType("chat"))
                                action: () => screen.screenState.setTypeFilter("chat")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.repeaters
                                checked: (screen.screenState.typeFilter, screen.screenState.hasType("repeater"))
                                action: () => screen.screenState.setTypeFilter("repeater")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.room_servers
                                checked: (screen.screenState.typeFilter, screen.screenState.hasType("room"))
                                action: () => screen.screenState.setTypeFilter("room")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.sensors
                                checked: (screen.screenState.typeFilter, screen.screenState.hasType("sensor"))
                                action: () => screen.screenState.setTypeFilter("sensor")
                            },
                            FilterPopupMenuLabelItem {
                                text: Strings.path_hash_size
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.all
                                checked: screen.screenState.hashSizeFilter === 0
                                action: () => screen.screenState.setHashSizeFilter(0)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [1]))
                                checked: screen.screenState.hashSizeFilter === 1
                                action: () => screen.screenState.setHashSizeFilter(1)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [2]))
                                checked: screen.screenState.hashSizeFilter === 2
                                action: () => screen.screenState.setHashSizeFilter(2)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [3]))
                                checked: screen.screenState.hashSizeFilter === 3
                                action: () => screen.screenState.setHashSizeFilter(3)
                            }
                        ]
                    }
                }
                ListView {
                    id: list

                    objectName: "nodeList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: screen.screenState.emptyState === ""
                    clip: true
                    model: screen.screenState.nodes
                    Accessible.role: Accessible.List
                    Accessible.name: Strings.discover

                    delegate: DiscoveredNodeRow {
                        width: ListView.view.width
                        selecting: screen.screenState.selecting
                        onTapped: row => screen.screenState.tap(row)
                        onLongPressed: row => screen.screenState.longPress(row)
                        onToggled: row => screen.screenState.toggle(row)
                        onAddRequested: row => screen.screenState.add(row)
                        onRemoveRequested: row => screen.screenState.removeContact(row)
                    }
                }
                EmptyStateActionWidget {
                    objectName: "emptyState"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: screen.screenState.emptyState !== ""
                    iconName: screen.screenState.emptyState === "noResults" ? "search" : "sensors"
                    title: screen.screenState.emptyState === "noResults" ? Strings.no_results : Strings.no_adverts_received
                    subtitle: screen.screenState.emptyState === "noResults" ? Strings.no_nodes_match_your_search
                                                                      : Strings.no_contacts_info
                    actionLabel: screen.screenState.emptyState === "noResults" ? Strings.clear_search : ""
                    action: screen.screenState.emptyState === "noResults" ? () => searchController.clear() : null
                }
            }
        }
        Loader {
            id: mapLoader

            function build() {
                if (screen.screenState.mapOpened && !item)
                    setSource("qrc:/Trellune/DiscoverMapWidget.qml", {
                        "objectName": "discoverMap",
                        "showAddedContacts": screen.screenState.showAdded
                    });
            }

            Connections {
                target: screen.screenState

                function onViewChanged() {
                    mapLoader.build();
                }
            }
        }
    }

    footer: TabBar {
        objectName: "viewTabs"
        currentIndex: screen.screenState.view
        onCurrentIndexChanged: screen.screenState.view = currentIndex

        TabButton {
            text: Strings.list_view
            Accessible.name: text
        }
        TabButton {
            text: Strings.map_view
            Accessible.name: text
        }
    }
}
