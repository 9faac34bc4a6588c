pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A repeater's zero-hop neighbours: the mode's banner, then a map and a
// list, one shown at a time, with the actions in the app bar.
Page {
    id: screen

    required property RepeaterNeighboursMapScreenState screenState

    title: Strings.neighbours

    Binding {
        target: screen.screenState
        property: "map"
        value: tileMap
    }

    header: RemoteAppBar {
        title: Strings.neighbours
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        FilterPopupMenu {
            objectName: "orderMenu"
            visible: screen.screenState.isPaginated
            iconName: "filter_list"
            iconColor: Theme.onAppBar
            text: Strings.order
            Accessible.name: Strings.order
            entries: [
                FilterPopupMenuLabelItem {
                    text: Strings.order
                },
                FilterPopupMenuRadioItem {
                    label: Strings.newest_to_oldest
                    value: 0
                    groupValue: screen.screenState.order
                    action: () => screen.screenState.setOrder(0)
                },
                FilterPopupMenuRadioItem {
                    label: Strings.oldest_to_newest
                    value: 1
                    groupValue: screen.screenState.order
                    action: () => screen.screenState.setOrder(1)
                },
                FilterPopupMenuRadioItem {
                    label: Strings.strongest_to_weakest
                    value: 2
                    groupValue: screen.screenState.order
                    action: () => screen.screenState.setOrder(2)
                },
                FilterPopupMenuRadioItem {
                    label: Strings.weakest_to_strongest
                    value: 3
                    groupValue: screen.screenState.order
                    action: () => screen.screenState.setOrder(3)
                }
            ]
        }
        ProgressActionButtonWidget {
            objectName: "refreshButton"
            iconName: "refresh"
            text: Strings.reload
            indicatorColor: Theme.onAppBar
            busy: screen.screenState.refreshBusy
            onActivated: screen.screenState.reloadNeighbours()
        }
        CustomPopupMenu {
            objectName: "neighboursMenu"
            visible: !screen.screenState.isGuest
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    iconName: "radar"
                    text: Strings.discover_neighbours
                    action: () => screen.screenState.discoverNeighbours()
                },
                TextMenuItem {
                    iconName: "delete_sweep"
                    text: Strings.remove_all_neighbours
                    action: () => screen.screenState.removeAllNeighbours()
                }
            ]
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "neighboursBanner"
            Layout.fillWidth: true
            text: screen.screenState.banner
        }

        // Both tabs stay built, so the map has a camera before it is shown.
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.screenState.tab

            Item {
                TileMap {
                    id: tileMap

                    objectName: "neighboursMap"
                    anchors.fill: parent
                    minZoom: 1
                    maxZoom: 22
                    backgroundColor: "#E0E0E0"
                    layerName: screen.screenState.tileLayerChoice.layerName
                    urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
                    maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
                    Accessible.role: Accessible.Graphic
                    Accessible.name: Strings.map

                    MapPolylineLayer {
                        objectName: "neighbourLines"
                        anchors.fill: parent
                        map: tileMap
                        polylines: screen.screenState.polylines
                    }

                    Repeater {
                        objectName: "neighbourMarkers"
                        model: screen.screenState.markers

                        MapContactMarker {
                            required property var modelData

                            readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))

                            objectName: "neighbourMarker"
                            x: place.x - width / 2
                            y: place.y - 20
                            width: 90
                            height: 60
                            name: modelData.name
                            contactType: 2
                            showLabel: screen.screenState.showNames
                            labelText: modelData.name
                            Accessible.name: modelData.name
                            onTapped: screen.screenState.showNeighbourDetails(modelData.pair)
                            onLongPressed: screen.screenState.showNeighbourKey(modelData.pair)
                        }
                    }

                    MapContactMarker {
                        readonly property var own: screen.screenState.ownMarker
                        readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, own.latitude !== undefined ? tileMap.toView(own.latitude, own.longitude) : Qt.point(0, 0))

                        objectName: "repeaterMarker"
                        visible: own.latitude !== undefined
                        x: place.x - width / 2
                        y: place.y - 20
                        width: 90
                        height: 60
                        name: own.name || ""
                        contactType: 2
                        showLabel: screen.screenState.showNames
                        labelText: own.name || ""
                        backgroundColour: Theme.appBar
                        labelBackgroundColour: Theme.appBar
                        labelTextColour: "white"
                        Accessible.name: own.name || ""
                        onTapped: screen.screenState.showOwnKey()
                        onLongPressed: screen.screenState.showOwnKey()
                    }

                    Repeater {
                        objectName: "snrLabels"
                        model: screen.screenState.showSnr ? screen.screenState.snrLabels : []

                        SnrLabelMarker {
                            required property var modelData

                            objectName: "snrLabel"
                            label: modelData
                            place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))
                            onTapped: screen.screenState.showNeighbourDetails(modelData.pair, true)
                        }
                    }

                    AttributionOverlay {
                        choice: screen.screenState.tileLayerChoice
                    }

                    ColumnLayout {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        spacing: 4

                        CurrentPositionFloatingActionButton {
                            onPositionFound: (latitude, longitude) => screen.screenState.moveToPosition(latitude, longitude)
                        }
                        RoundButton {
                            objectName: "namesToggle"
                            text: Strings.name
                            Accessible.name: text
                            Accessible.checkable: true
                            Accessible.checked: screen.screenState.showNames
                            Accessible.onPressAction: clicked()
                            Material.background: screen.screenState.showNames ? Theme.success : Theme.floatingButton
                            contentItem: Icon {
                                name: "label"
                                color: Theme.onFloatingButton
                            }
                            onClicked: screen.screenState.toggleNames()
                        }
                        RoundButton {
                            objectName: "snrToggle"
                            text: Strings.snr
                            Accessible.name: text
                            Accessible.checkable: true
                            Accessible.checked: screen.screenState.showSnr
                            Accessible.onPressAction: clicked()
                            Material.background: screen.screenState.showSnr ? Theme.success : Theme.floatingButton
                            contentItem: Icon {
                                name: "signal_cellular_alt"
                                color: Theme.onFloatingButton
                            }
                            onClicked: screen.screenState.toggleSnr()
                        }
                        MapTileLayerFloatingActionButton {
                            choice: screen.screenState.tileLayerChoice
                        }
                    }
                }
            }

            Item {
                BusyIndicator {
                    objectName: "neighboursLoading"
                    anchors.centerIn: parent
                    visible: !screen.screenState.hasRows && screen.screenState.loading
                    running: visible
                }
                EmptyStateActionWidget {
                    objectName: "noNeighbours"
                    anchors.fill: parent
                    visible: !screen.screenState.hasRows && !screen.screenState.loading
                    iconName: "hub"
                    title: Strings.no_neighbours
                    subtitle: Strings.the_neighbours_list_for_this_repeater_is_empty
                    actionLabel: Strings.reload
                    action: () => screen.screenState.reloadNeighbours()
                }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    visible: screen.screenState.hasRows

                    PullToRefreshList {
                        id: neighbourList

                        // The remove menu, built on the first long press.
                        property var builtMenu: null

                        function openRemoveMenu(row, x, y) {
                            if (screen.screenState.isGuest)
                                return;
                            if (!builtMenu)
                                builtMenu = removeMenu.createObject(neighbourList);
                            builtMenu.row = row;
                            builtMenu.popup(x, y);
                        }

                        objectName: "neighbourList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        model: screen.screenState.rows
                        Accessible.role: Accessible.List
                        Accessible.name: Strings.neighbours
                        onRefresh: screen.screenState.reloadNeighbours()

                        Component {
                            id: removeMenu

                            RoundedMenu {
                                id: menu

                                property int row: -1

                                objectName: "removeNeighbourMenu"

                                MenuItem {
                                    text: Strings.remove_neighbour
                                    onTriggered: screen.screenState.removeNeighbour(menu.row)
                                }
                            }
                        }

                        delegate: ItemDelegate {
                            id: neighbourRow

                            required property int index
                            required property string title
                            required property string prefixText
                            required property string heardText
                            required property real snr
                            required property bool matched

                            objectName: "neighbourRow"
                            width: ListView.view.width
                            Accessible.name: title
                            Accessible.description: prefixText + " " + heardText
                            onClicked: screen.screenState.openRow(index)
                            onPressAndHold: neighbourList.openRemoveMenu(index, neighbourRow.x + pressX, neighbourRow.y + pressY - neighbourList.contentY)
                            Keys.onMenuPressed: neighbourList.openRemoveMenu(index, neighbourRow.x + 16, neighbourRow.y + height / 2 - neighbourList.contentY)

                            contentItem: RowLayout {
                                spacing: 16

                                Rectangle {
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: 20
                                    color: neighbourRow.matched ? Theme.primary : Theme.grey600

                                    Icon {
                                        anchors.centerIn: parent
                                        name: neighbourRow.matched ? "cell_tower" : "question_mark"
                                        color: "white"
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Label {
                                        Layout.fillWidth: true
                                        text: neighbourRow.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.bold: true
                                    }
                                    Label {
                                        text: neighbourRow.prefixText
                                        color: Material.hintTextColor
                                    }
                                    Label {
                                        text: neighbourRow.heardText
                                        color: Material.hintTextColor
                                    }
                                }
                                SnrSignalBar {
                                    snr: neighbourRow.snr
                                }
                            }
                        }
                    }
                    ProgressOutlinedTextButtonWidget {
                        objectName: "loadMoreButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.margins: 12
                        visible: screen.screenState.canLoadMore
                        label: Strings.load_more
                        busy: screen.screenState.loading
                        onClicked: screen.screenState.loadMore()
                    }
                }
            }
        }
    }

    footer: TabBar {
        objectName: "neighbourTabs"
        currentIndex: screen.screenState.tab
        onCurrentIndexChanged: screen.screenState.tab = currentIndex

        TabButton {
            text: Strings.map_view
            Accessible.name: text
        }
        TabButton {
            text: Strings.list_view
            Accessible.name: text
        }
    }
}
