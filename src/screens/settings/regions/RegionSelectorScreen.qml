pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The regions the store knows, by name, with a search; a tap picks one for
// the screen that asked.
Page {
    id: screen

    required property RegionSelectorScreenState screenState

    title: Strings.select_region

    CustomSearchBarController {
        id: searchController
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "closeButton"
                // Closes without a choice, as going back does.
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.select_region
            }
            ToolButton {
                objectName: "addButton"
                text: Strings.add_region
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "add"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.addRegion()
            }
            CustomPopupMenu {
                objectName: "selectorMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        text: Strings.clear_scope
                        action: () => screen.screenState.clearScope()
                    },
                    TextMenuItem {
                        text: Strings.discover_regions
                        shown: screen.screenState.discoverShown
                        action: () => screen.screenState.discoverRegions()
                    }
                ]
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                Layout.fillWidth: true
                colour: Theme.neutral
                text: Strings.only_repeaters_allowing_region_will_forward
            }
            CustomSearchBar {
                objectName: "searchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                controller: searchController
                onSearchChanged: text => screen.screenState.setSearchText(text)
            }
            ListView {
                objectName: "regionList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.shownCount > 0
                clip: true
                model: screen.screenState.regions

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string name
                    required property bool selected
                    required property bool isDefault

                    width: ListView.view.width
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: name
                    Accessible.description: isDefault ? Strings.default_ : ""
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.select(index)

                    contentItem: RowLayout {
                        spacing: 16

                        Icon {
                            name: row.selected ? "radio_button_checked" : "radio_button_unchecked"
                            color: row.selected ? Material.accent : Material.hintTextColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 16
                        }
                        BadgeLabel {
                            objectName: "defaultBadge"
                            visible: row.isDefault
                            text: Strings.default_.toLowerCase()
                        }
                        CustomPopupMenu {
                            objectName: "regionMenu"
                            entries: [
                                TextMenuItem {
                                    text: Strings.delete
                                    action: () => screen.screenState.deleteRegion(row.index)
                                },
                                TextMenuItem {
                                    text: Strings.set_as_default
                                    shown: !row.isDefault
                                    action: () => screen.screenState.setAsDefault(row.index)
                                },
                                TextMenuItem {
                                    text: Strings.clear_default
                                    shown: row.isDefault
                                    action: () => screen.screenState.clearDefault()
                                }
                            ]
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.outline
                        opacity: 0.3
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "noResults"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.hasRegions && screen.screenState.shownCount === 0
                iconName: "search"
                title: Strings.no_results
                subtitle: Strings.nothing_matches_your_search_query
                actionLabel: Strings.clear_search
                action: () => searchController.clear()
            }
            EmptyStateActionWidget {
                objectName: "noRegions"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !screen.screenState.hasRegions
                iconName: "info"
                title: Strings.no_regions
                subtitle: Strings.you_havent_added_any_regions_yet
                actionLabel: Strings.add_region
                action: () => screen.screenState.addRegion()
            }
        }
    }
}
