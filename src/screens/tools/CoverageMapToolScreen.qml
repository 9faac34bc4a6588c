pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The coverage tool: back and "Antenna Coverage" in the app bar, the note on
// how to use it, and the map with the coverage tiles, the repeaters, the
// overlay points, the letter badges, the map buttons and the layer panel.
Page {
    id: screen

    required property CoverageMapToolScreenState screenState

    title: Strings.antenna_coverage

    Component.onCompleted: screen.screenState.start()

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                title: Strings.antenna_coverage
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            Layout.fillWidth: true
            text: Strings.long_press_a_point_or_tap_a_repeater_to_check_antenna_coverage
        }

        TileMap {
            id: tileMap

            objectName: "tileMap"
            Layout.fillWidth: true
            Layout.fillHeight: true
            minZoom: 2
            maxZoom: 22
            backgroundColor: "#E0E0E0"
            layerName: screen.screenState.tileLayerChoice.layerName
            urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
            maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
            Accessible.role: Accessible.Graphic
            Accessible.name: Strings.map

            Component.onCompleted: screen.screenState.map = tileMap
            onLongPressed: position => screen.screenState.selectPoint(position.latitude, position.longitude, "")
            onTapped: (position, point) => {
                const index = overlayLayer.pointAt(point.x, point.y);
                if (index >= 0)
                    pointMenu.openAt(index);
            }

            Repeater {
                model: screen.screenState.tileLayers

                TileOverlayLayer {
                    required property var modelData

                    anchors.fill: parent
                    map: tileMap
                    layerName: modelData.letter
                    urlTemplate: modelData.urlTemplate
                    minNativeZoom: modelData.minZoom
                    maxNativeZoom: modelData.maxZoom
                }
            }

            CustomMarkerClusterLayerWidget {
                objectName: "repeaterLayer"
                map: tileMap
                markerSource: screen.screenState
                clusterMarkers: false
                onMarkerTapped: key => screen.screenState.tapMarker(key)
            }

            // Each disc in the view a keyboard stop: Tab steps through them,
            // Enter opens the disc's menu.
            OverlayPointLayer {
                id: overlayLayer

                // The disc the keyboard is on, else the first: {overlay, point, …}.
                readonly property var shownPoint: (count, screen.screenState.overlayPoint(Math.max(currentIndex, 0)))

                objectName: "overlayPoints"
                anchors.fill: parent
                map: tileMap
                pointSource: screen.screenState
                activeFocusOnTab: count > 0
                Accessible.ignored: count === 0
                Accessible.role: Accessible.Button
                Accessible.name: shownPoint.point ? shownPoint.point : (shownPoint.overlay ?? "")
                Accessible.description: shownPoint.overlay ?? ""
                Accessible.onPressAction: if (currentIndex >= 0) pointMenu.openAt(currentIndex)
                onPointsChanged: pointMenu.point = null
                onActivated: index => pointMenu.openAt(index)
            }

            // The menu of the overlay point tapped, over its disc while it is open.
            CustomPopupMenu {
                id: pointMenu

                // {index, overlay, point, latitude, longitude}, or null.
                property var point: null
                readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, point ? overlayLayer.placeOf(point.index) : Qt.point(0, 0))

                function openAt(index) {
                    const chosen = screen.screenState.overlayPoint(index);
                    chosen.index = index;
                    point = chosen;
                    openMenu();
                }

                objectName: "overlayPointMenu"
                visible: point !== null
                x: place.x - width / 2
                y: place.y - height / 2
                implicitWidth: 12
                implicitHeight: 12
                padding: 0
                text: point ? point.point : ""
                background: Item {}
                contentItem: Item {}
                entries: [
                    TextMenuItem {
                        text: pointMenu.point ? pointMenu.point.overlay : ""
                        subtitle: pointMenu.point ? pointMenu.point.point : ""
                    },
                    TextMenuItem {
                        iconName: "add"
                        text: Strings.add_point
                        action: () => screen.screenState.selectPoint(pointMenu.point.latitude,
                                                                     pointMenu.point.longitude, pointMenu.point.point)
                    },
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.copy_coordinates
                        action: () => screen.screenState.copyCoordinates(pointMenu.point.latitude,
                                                                         pointMenu.point.longitude)
                    }
                ]

                // Gone with its menu, so that it never stands between the map and a press.
                Connections {
                    target: pointMenu.menu
                    function onClosed() {
                        pointMenu.point = null;
                    }
                }
            }

            Repeater {
                objectName: "letterBadges"
                model: screen.screenState.badges

                CustomPopupMenu {
                    id: badge

                    required property var modelData
                    readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))

                    x: place.x - width / 2
                    y: place.y - height / 2
                    implicitWidth: 25
                    implicitHeight: 25
                    padding: 0
                    text: modelData.letter
                    background: Rectangle {
                        radius: 12.5
                        color: badge.modelData.active ? "#2196F3" : "#757575"
                    }
                    contentItem: Label {
                        text: badge.modelData.letter
                        textFormat: Text.PlainText
                        color: "white"
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    entries: [
                        TextMenuItem {
                            iconName: badge.modelData.shown ? "visibility_off" : "visibility"
                            text: badge.modelData.shown ? Strings.hide : Strings.show
                            action: () => screen.screenState.toggleLayer(badge.modelData.id)
                        },
                        TextMenuItem {
                            iconName: "content_copy"
                            text: Strings.copy_coordinates
                            action: () => screen.screenState.copyLayerCoordinates(badge.modelData.id)
                        },
                        TextMenuItem {
                            iconName: "settings"
                            text: Strings.layer_settings
                            shown: !badge.modelData.loading
                            action: () => screen.screenState.openLayerSettings(badge.modelData.id)
                        },
                        TextMenuItem {
                            iconName: "edit"
                            text: Strings.rename_layer
                            action: () => screen.screenState.renameLayer(badge.modelData.id)
                        },
                        TextMenuItem {
                            iconName: "delete"
                            text: Strings.remove_point
                            shown: !badge.modelData.loading
                            action: () => screen.screenState.removeLayer(badge.modelData.id, true)
                        }
                    ]
                }
            }

            ColumnLayout {
                objectName: "mapButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
                spacing: 4

                CurrentPositionFloatingActionButton {
                    objectName: "currentPositionButton"
                    onPositionFound: (latitude, longitude) => screen.screenState.moveToPosition(latitude, longitude)
                }
                RoundButton {
                    objectName: "repeatersButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: screen.screenState.showRepeaters ? Theme.success : Theme.floatingButton
                    text: Strings.repeaters
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: screen.screenState.showRepeaters
                    Accessible.onPressAction: screen.screenState.toggleRepeaters()
                    onClicked: screen.screenState.toggleRepeaters()
                    contentItem: Icon {
                        name: "cell_tower"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
                RoundButton {
                    objectName: "settingsButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: Theme.floatingButton
                    text: Strings.settings
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.onPressAction: screen.screenState.openDefaultSettings()
                    onClicked: screen.screenState.openDefaultSettings()
                    contentItem: Icon {
                        name: "settings"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    choice: screen.screenState.tileLayerChoice
                }
            }

            Pane {
                id: panel

                objectName: "layerPanel"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.leftMargin: 8
                anchors.topMargin: 8
                width: screen.width >= 500 ? Math.min(375, tileMap.width - 16) : tileMap.width - 16
                height: Math.min(panelColumn.implicitHeight + topPadding + bottomPadding, tileMap.height - 40)
                padding: 0
                Material.elevation: 2

                ColumnLayout {
                    id: panelColumn

                    anchors.fill: parent
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        spacing: 0

                        ToolButton {
                            objectName: "panelToggle"
                            text: screen.screenState.panelExpanded ? Strings.collapse : Strings.expand
                            Accessible.name: text
                            Accessible.onPressAction: screen.screenState.togglePanel()
                            contentItem: Icon {
                                name: screen.screenState.panelExpanded ? "arrow_drop_down" : "arrow_right"
                            }
                            onClicked: screen.screenState.togglePanel()
                        }
                        Label {
                            objectName: "panelTitle"
                            Layout.fillWidth: true
                            text: screen.screenState.panelTitle
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        BusyIndicator {
                            objectName: "panelBusy"
                            visible: screen.screenState.anyLoading
                            running: visible
                            implicitWidth: 20
                            implicitHeight: 20
                        }
                        CustomPopupMenu {
                            objectName: "toolMenu"
                            visible: !screen.screenState.anyLoading
                            // Wide enough for the GeoJSON entry's two lines.
                            menuWidth: 300
                            entries: [
                                TextMenuItem {
                                    iconName: "add_location"
                                    text: Strings.add_point
                                    action: () => screen.screenState.addPointByLatLon()
                                },
                                TextMenuItem {
                                    iconName: "file_open"
                                    text: Strings.import_json
                                    action: () => screen.screenState.importLayers()
                                },
                                TextMenuItem {
                                    iconName: "save"
                                    text: Strings.export_json
                                    action: () => screen.screenState.exportLayers()
                                },
                                DividerMenuItem {},
                                TextMenuItem {
                                    iconName: "check_box"
                                    text: Strings.select_all
                                    action: () => screen.screenState.setAllVisible(true)
                                },
                                TextMenuItem {
                                    iconName: "check_box_outline_blank"
                                    text: Strings.deselect_all
                                    action: () => screen.screenState.setAllVisible(false)
                                },
                                DividerMenuItem {
                                    shown: screen.screenState.developer
                                },
                                TextMenuItem {
                                    iconName: "public"
                                    text: "Import GEOJSON Overlay"
                                    subtitle: "FeatureCollection of Points"
                                    shown: screen.screenState.developer
                                    action: () => screen.screenState.importGeoJson()
                                },
                                DividerMenuItem {},
                                TextMenuItem {
                                    iconName: "visibility"
                                    text: Strings.open_in_los_tool
                                    shown: screen.screenState.hasLosTool
                                    action: () => screen.screenState.openInLosTool()
                                }
                            ]
                        }
                        ToolButton {
                            objectName: "clearButton"
                            text: Strings.clear_all
                            Accessible.name: text
                            Accessible.onPressAction: screen.screenState.clear()
                            contentItem: Icon {
                                name: "clear"
                            }
                            onClicked: screen.screenState.clear()
                        }
                    }

                    ListView {
                        id: rowList

                        objectName: "layerRows"
                        visible: screen.screenState.panelExpanded && count > 0
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredHeight: contentHeight
                        clip: true
                        model: screen.screenState.rows
                        Accessible.role: Accessible.List
                        Accessible.name: screen.screenState.panelTitle

                        delegate: ItemDelegate {
                            id: row

                            required property string kind
                            required property int itemId
                            required property string letter
                            required property string title
                            required property string subtitle
                            required property bool failed
                            required property bool active
                            required property bool shown
                            required property bool loading
                            required property color colour
                            required property bool hasCoverage
                            readonly property bool isOverlay: kind === "overlay"

                            width: ListView.view.width
                            text: title
                            Accessible.name: title
                            onClicked: isOverlay ? screen.screenState.toggleOverlay(itemId) : screen.screenState.tapLayerRow(itemId)

                            contentItem: RowLayout {
                                spacing: 8

                                Icon {
                                    visible: row.isOverlay
                                    name: "layers"
                                    color: row.active ? row.colour : "#757575"
                                }
                                Rectangle {
                                    visible: !row.isOverlay
                                    implicitWidth: 25
                                    implicitHeight: 25
                                    radius: 12.5
                                    color: row.active ? "#2196F3" : "#757575"

                                    Label {
                                        anchors.centerIn: parent
                                        text: row.letter
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.bold: true
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0

                                    Label {
                                        Layout.fillWidth: true
                                        text: row.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: row.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: 12
                                        color: row.failed ? Theme.failure : Theme.onSurfaceVariant
                                    }
                                }
                                // The box alone; its name is for screen readers.
                                CheckBox {
                                    objectName: "shownBox"
                                    visible: row.isOverlay || row.hasCoverage
                                    checked: row.shown
                                    Accessible.name: Strings.show
                                    onClicked: row.isOverlay ? screen.screenState.toggleOverlay(row.itemId) : screen.screenState.toggleLayer(row.itemId)
                                }
                                CustomPopupMenu {
                                    visible: row.isOverlay
                                    entries: [
                                        TextMenuItem {
                                            iconName: "edit"
                                            text: Strings.rename_layer
                                            action: () => screen.screenState.renameOverlay(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "delete"
                                            text: Strings.remove_layer
                                            action: () => screen.screenState.removeOverlay(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "circle"
                                            text: "Red"
                                            action: () => screen.screenState.setOverlayColour(row.itemId, 0)
                                        },
                                        TextMenuItem {
                                            iconName: "circle"
                                            text: "Green"
                                            action: () => screen.screenState.setOverlayColour(row.itemId, 1)
                                        },
                                        TextMenuItem {
                                            iconName: "circle"
                                            text: "Blue"
                                            action: () => screen.screenState.setOverlayColour(row.itemId, 2)
                                        },
                                        TextMenuItem {
                                            iconName: "circle"
                                            text: "Black"
                                            action: () => screen.screenState.setOverlayColour(row.itemId, 3)
                                        }
                                    ]
                                }
                                CustomPopupMenu {
                                    visible: !row.isOverlay
                                    entries: [
                                        TextMenuItem {
                                            iconName: "my_location"
                                            text: Strings.go_to_point
                                            action: () => screen.screenState.goToLayer(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "content_copy"
                                            text: Strings.copy_coordinates
                                            action: () => screen.screenState.copyLayerCoordinates(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "settings"
                                            text: Strings.layer_settings
                                            shown: !row.loading
                                            action: () => screen.screenState.openLayerSettings(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "edit"
                                            text: Strings.rename_layer
                                            action: () => screen.screenState.renameLayer(row.itemId)
                                        },
                                        TextMenuItem {
                                            iconName: "delete"
                                            text: Strings.remove_layer
                                            shown: !row.loading
                                            action: () => screen.screenState.removeLayer(row.itemId, false)
                                        },
                                        TextMenuItem {
                                            iconName: "open_in_new"
                                            text: "Open in Google Earth"
                                            shown: screen.screenState.developer
                                            action: () => screen.screenState.openGlobeView(row.itemId)
                                        }
                                    ]
                                }
                            }
                        }
                    }
                }
            }

            AttributionOverlay {
                objectName: "attribution"
                choice: screen.screenState.tileLayerChoice
            }
        }
    }
}
