pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A trace path picked on a map, and its result drawn as segments with their
// SNR labels. A long press on the map opens the sheet of that point.
Page {
    id: screen

    required property TracePathMapScreenState screenState

    title: Strings.trace_path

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
                Layout.fillWidth: true
                title: Strings.trace_path
            }
            FilterPopupMenu {
                objectName: "hopSizeMenu"
                iconName: "more_vert"
                iconColor: Theme.onAppBar
                text: Strings.path_size
                entries: [
                    FilterPopupMenuLabelItem {
                        text: Strings.path_size
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.one_byte_max_64_hops
                        value: 1
                        groupValue: screen.screenState.hopSize
                        action: () => screen.screenState.chooseHopSize(1)
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.two_byte_max_32_hops
                        value: 2
                        groupValue: screen.screenState.hopSize
                        action: () => screen.screenState.chooseHopSize(2)
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.four_byte_max_16_hops
                        value: 4
                        groupValue: screen.screenState.hopSize
                        action: () => screen.screenState.chooseHopSize(4)
                    }
                ]
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "traceMapBanner"
            Layout.fillWidth: true
            text: Strings.tap_repeaters_to_set_a_path + " " + Strings.you_must_be_able_to_hear_the_last_repeater_directly
        }

        TileMap {
            id: tileMap

            objectName: "traceMap"
            Layout.fillWidth: true
            Layout.fillHeight: true
            minZoom: 1
            maxZoom: 22
            backgroundColor: Theme.grey300
            layerName: screen.screenState.tileLayerChoice.layerName
            urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
            maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
            Accessible.role: Accessible.Graphic
            Accessible.name: Strings.map
            Component.onCompleted: screen.screenState.map = tileMap
            onLongPressed: position => screen.screenState.pressPosition(position.latitude, position.longitude)
            onSecondaryTapped: position => screen.screenState.pressPosition(position.latitude, position.longitude)

            // The path lines, then the result lines.
            MapPolylineLayer {
                objectName: "traceLines"
                anchors.fill: parent
                map: tileMap
                polylines: screen.screenState.polylines
            }

            CustomMarkerClusterLayerWidget {
                objectName: "contactsLayer"
                map: tileMap
                visible: screen.screenState.showContacts
                markerSource: screen.screenState
                clusterMarkers: screen.screenState.clusterMarkers
                onMarkerTapped: key => screen.screenState.tapMarker(key)
                onMarkerLongPressed: key => screen.screenState.longPressMarker(key)
            }

            // The path's nodes, one marker per place, then this device: never clustered.
            Repeater {
                model: screen.screenState.pathMarkers

                MapContactMarker {
                    required property var modelData

                    readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))

                    objectName: modelData.own ? "ownMarker" : "pathMarker"
                    x: place.x - width / 2
                    y: place.y - 20
                    width: 90
                    height: 60
                    name: modelData.name
                    contactType: modelData.type
                    showLabel: true
                    labelText: modelData.name
                    iconText: modelData.places
                    showInitials: !modelData.inPath
                    backgroundColour: modelData.own ? "#1F2937" : (modelData.inPath ? Theme.success : "transparent")
                    labelBackgroundColour: modelData.own ? "#1F2937" : "#607E8C"
                    Accessible.name: modelData.name
                    onTapped: screen.screenState.tapContact(modelData.key)
                    onLongPressed: screen.screenState.longPressContact(modelData.key)
                }
            }

            Repeater {
                model: screen.screenState.labels

                SnrLabelMarker {
                    required property var modelData
                    required property int index

                    objectName: "snrLabel"
                    visible: modelData.text !== undefined
                    label: modelData
                    place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude || 0, modelData.longitude || 0))
                    onTapped: screen.screenState.tapLabel(index)
                }
            }

            RowLayout {
                objectName: "traceButtons"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: screen.width >= 500 ? Math.min(300, parent.width - 16) : parent.width - 16
                visible: screen.screenState.hasPath
                spacing: 4

                ProgressButton {
                    objectName: "clearButton"
                    Layout.fillWidth: true
                    label: Strings.clear
                    backgroundColor: "white"
                    textColor: "black"
                    onClicked: screen.screenState.clear()
                }
                ProgressButton {
                    objectName: "runTraceButton"
                    Layout.fillWidth: true
                    label: Strings.run_trace
                    busy: screen.screenState.busy
                    onClicked: screen.screenState.runTrace()
                    onLongPressStarted: screen.screenState.cancelTrace()
                }
            }

            AttributionOverlay {
                choice: screen.screenState.tileLayerChoice
            }

            ColumnLayout {
                objectName: "mapButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
                anchors.bottomMargin: 32
                spacing: 4

                CurrentPositionFloatingActionButton {
                    objectName: "currentPositionButton"
                    onPositionFound: (latitude, longitude) => screen.screenState.moveToPosition(latitude, longitude)
                }
                RoundButton {
                    objectName: "contactsButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: screen.screenState.showContacts ? Theme.success : Theme.floatingButton
                    text: Strings.contacts
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: screen.screenState.showContacts
                    Accessible.onPressAction: screen.screenState.toggleShowContacts()
                    onClicked: screen.screenState.toggleShowContacts()
                    contentItem: Icon {
                        name: "cell_tower"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 20
                    color: Theme.floatingButton

                    FilterPopupMenu {
                        objectName: "contactFilterMenu"
                        anchors.centerIn: parent
                        iconColor: Theme.onFloatingButton
                        active: screen.screenState.filterActive
                        entries: [
                            FilterPopupMenuCheckboxItem {
                                label: Strings.all
                                checked: screen.screenState.filterAll
                                action: () => screen.screenState.toggleFilter("all")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.users
                                checked: screen.screenState.filterChat
                                action: () => screen.screenState.toggleFilter("chat")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.repeaters
                                checked: screen.screenState.filterRepeater
                                action: () => screen.screenState.toggleFilter("repeater")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.room_servers
                                checked: screen.screenState.filterRoom
                                action: () => screen.screenState.toggleFilter("room")
                            },
                            FilterPopupMenuCheckboxItem {
                                label: Strings.cluster_markers
                                checked: screen.screenState.clusterMarkers
                                action: () => screen.screenState.toggleClusterMarkers()
                            }
                        ]
                    }
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    choice: screen.screenState.tileLayerChoice
                }
                RoundButton {
                    objectName: "refreshButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: Theme.floatingButton
                    text: Strings.reload
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.onPressAction: screen.screenState.refit()
                    onClicked: screen.screenState.refit()
                    contentItem: Icon {
                        name: "refresh"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
            }
        }
    }
}
