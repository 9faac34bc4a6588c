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

    readonly property alias screenState: screenState

    title: Strings.discover
    focus: true
    Keys.onBackPressed: screenState.back()
    Keys.onEscapePressed: screenState.back()

    DiscoverScreenState {
        id: screenState
    }

    CustomSearchBarController {
        id: searchController
    }

    Component.onCompleted: screenState.open()

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: screenState.selecting ? Strings.cancel : Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: screenState.selecting ? "close" : "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screenState.back()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: screenState.selecting ? screenState.selectionTitle : Strings.discover
                subtitle: screenState.selecting ? "" : Strings.recent_node_adverts
            }
            ToolButton {
                objectName: "deleteSelectedButton"
                visible: screenState.selecting
                text: Strings.delete
                Accessible.name: text
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                onClicked: screenState.deleteSelected()
            }
            CustomPopupMenu {
                objectName: "selectionMenu"
                visible: screenState.selecting
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "select_all"
                        text: Strings.select_all
                        action: () => screenState.selectAll()
                    },
                    TextMenuItem {
                        iconName: "deselect"
                        text: Strings.deselect_all
                        action: () => screenState.deselectAll()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.export_contacts
                        action: () => screenState.exportSelected()
                    }
                ]
            }
            CustomPopupMenu {
                objectName: "screenMenu"
                visible: !screenState.selecting
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "settings"
                        text: Strings.auto_add_settings
                        shown: Screens.exists("ContactSettingsScreen")
                        action: () => screenState.openAutoAddSettings()
                    },
                    TextMenuItem {
                        iconName: screenState.showAdded ? "check_box" : "check_box_outline_blank"
                        text: Strings.show_added_contacts
                        action: () => screenState.toggleShowAdded()
                    },
                    TextMenuItem {
                        iconName: "upload"
                        text: Strings.import_json
                        action: () => screenState.importJson()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.export_json
                        action: () => screenState.exportJson()
                    },
                    TextMenuItem {
                        iconName: "delete"
                        text: Strings.clear_discover_list
                        action: () => screenState.clearList()
                    }
                ]
            }
        }
    }

    // The map is built the first time it shows and then stays built: it
    // keeps its camera while the list shows.
    StackLayout {
        anchors.fill: parent
        currentIndex: screenState.view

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
                    label: screenState.searchHint
                    onSearchChanged: text => screenState.setQuery(text)
                    filterMenu: FilterPopupMenu {
                        objectName: "filterMenu"
                        active: screenState.filterActive
                        entries: [
                            FilterPopupMenuLabelItem {
                                text: Strings.order
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.heard_recently
                                value: "heard-recently"
                                groupValue: screenState.order
                                action: () => screenState.setOrder("heard-recently")
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.least_hops
                                value: "least-hops"
                                groupValue: screenState.order
                                action: () => screenState.setOrder("least-hops")
                            },
                            FilterPopupMenuRadioItem {
                                label: Strings.most_hops
                                value: "most-hops"
                                groupValue: screenState.order
                                action: () => screenState.setOrder("most-hops")
                            },
                            FilterPopupMenuLabelItem {
                                text: Strings.filter
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.all
                                checked: (screenState.typeFilter, screenState.hasType("all"))
                                action: () => screenState.setTypeFilter("all")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.users
                                checked: (screenState.typeFilter, screenState.hasType("chat"))
                                action: () => screenState.setTypeFilter("chat")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.repeaters
                                checked: (screenState.typeFilter, screenState.hasType("repeater"))
                                action: () => screenState.setTypeFilter("repeater")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.room_servers
                                checked: (screenState.typeFilter, screenState.hasType("room"))
                                action: () => screenState.setTypeFilter("room")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.sensors
                                checked: (screenState.typeFilter, screenState.hasType("sensor"))
                                action: () => screenState.setTypeFilter("sensor")
                            },
                            FilterPopupMenuLabelItem {
                                text: Strings.path_hash_size
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.all
                                checked: screenState.hashSizeFilter === 0
                                action: () => screenState.setHashSizeFilter(0)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [1]))
                                checked: screenState.hashSizeFilter === 1
                                action: () => screenState.setHashSizeFilter(1)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [2]))
                                checked: screenState.hashSizeFilter === 2
                                action: () => screenState.setHashSizeFilter(2)
                            },
                            FilterPopupMenuCheckboxItem {
                                label: (Strings.localeName, Strings.format("x_byte", [3]))
                                checked: screenState.hashSizeFilter === 3
                                action: () => screenState.setHashSizeFilter(3)
                            }
                        ]
                    }
                }
                ListView {
                    id: list

                    objectName: "nodeList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: screenState.emptyState === ""
                    clip: true
                    model: screenState.nodes
                    Accessible.role: Accessible.List
                    Accessible.name: Strings.discover

                    delegate: DiscoveredNodeRow {
                        width: ListView.view.width
                        selecting: screenState.selecting
                        onTapped: row => screenState.tap(row)
                        onLongPressed: row => screenState.longPress(row)
                        onToggled: row => screenState.toggle(row)
                        onAddRequested: row => screenState.add(row)
                        onRemoveRequested: row => screenState.removeContact(row)
                    }
                }
                EmptyStateActionWidget {
                    objectName: "emptyState"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: screenState.emptyState !== ""
                    iconName: screenState.emptyState === "noResults" ? "search" : "sensors"
                    title: screenState.emptyState === "noResults" ? Strings.no_results : Strings.no_adverts_received
                    subtitle: screenState.emptyState === "noResults" ? Strings.no_nodes_match_your_search
                                                                      : Strings.no_contacts_info
                    actionLabel: screenState.emptyState === "noResults" ? Strings.clear_search : ""
                    action: screenState.emptyState === "noResults" ? () => searchController.clear() : null
                }
            }
        }
        Loader {
            id: mapLoader

            function build() {
                if (screenState.mapOpened && !item)
                    setSource("qrc:/Trellune/DiscoverMapWidget.qml", {
                        "objectName": "discoverMap",
                        "showAddedContacts": screenState.showAdded
                    });
            }

            Connections {
                target: screenState

                function onViewChanged() {
                    mapLoader.build();
                }
            }
        }
    }

    footer: TabBar {
        objectName: "viewTabs"
        currentIndex: screenState.view
        onCurrentIndexChanged: screenState.view = currentIndex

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
