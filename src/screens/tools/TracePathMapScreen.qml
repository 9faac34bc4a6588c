pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A trace path picked on a map, and its result drawn as segments with their
// SNR labels.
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
            ComboBox {
                objectName: "hopSizeInput"
                readonly property var sizes: [1, 2, 4]

                Layout.preferredWidth: 200
                Accessible.name: Strings.path_size
                model: [Strings.one_byte_max_64_hops, Strings.two_byte_max_32_hops, Strings.four_byte_max_16_hops]
                currentIndex: sizes.indexOf(screen.screenState.hopSize)
                onActivated: index => screen.screenState.chooseHopSize(sizes[index])
            }
        }
    }

    TileMap {
        id: tileMap

        objectName: "traceMap"
        anchors.fill: parent
        minZoom: 1
        maxZoom: 22
        backgroundColor: Theme.grey300
        layerName: screen.screenState.tileLayerChoice.layerName
        urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
        maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
        Accessible.role: Accessible.Graphic
        Accessible.name: Strings.map
        Component.onCompleted: screen.screenState.map = tileMap

        MapPolylineLayer {
            objectName: "traceLines"
            anchors.fill: parent
            map: tileMap
            polylines: screen.screenState.polylines
        }

        Repeater {
            model: screen.screenState.markers

            MapContactMarker {
                required property var modelData

                readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))

                objectName: "contactMarker"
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
                backgroundColour: modelData.own ? Theme.appBar : (modelData.inPath ? Theme.success : "transparent")
                labelBackgroundColour: modelData.own ? Theme.appBar : Theme.neutral
                Accessible.name: modelData.name
                onTapped: screen.screenState.tapContact(modelData.key)
            }
        }

        Repeater {
            model: screen.screenState.labels

            SnrLabelMarker {
                required property var modelData
                required property int index

                readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude || 0, modelData.longitude || 0))

                objectName: "snrLabel"
                visible: modelData.text !== undefined
                width: 70
                height: 28
                padding: 2
                x: place.x - width / 2
                y: modelData.below ? place.y : place.y - height
                text: modelData.text || ""
                onTapped: screen.screenState.tapLabel(index)
            }
        }

        AttributionOverlay {
            choice: screen.screenState.tileLayerChoice
        }

        ColumnLayout {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 4

            RoundButton {
                objectName: "contactsButton"
                text: Strings.contacts
                Accessible.name: text
                Material.background: screen.screenState.showContacts ? Theme.success : Theme.appBar
                contentItem: Icon {
                    name: "cell_tower"
                    color: "white"
                }
                onClicked: screen.screenState.toggleShowContacts()
            }
            RoundButton {
                objectName: "refreshButton"
                text: Strings.reload
                Accessible.name: text
                contentItem: Icon {
                    name: "refresh"
                }
                onClicked: screen.screenState.refit()
            }
            MapTileLayerFloatingActionButton {
                choice: screen.screenState.tileLayerChoice
            }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            anchors.bottomMargin: 32
            visible: screen.screenState.hasPath
            spacing: 8

            ProgressButton {
                objectName: "runTraceButton"
                Layout.fillWidth: true
                label: Strings.run_trace
                busy: screen.screenState.busy
                onClicked: screen.screenState.runTrace()
                onLongPressStarted: screen.screenState.cancelTrace()
            }
            ProgressButton {
                objectName: "clearButton"
                label: Strings.clear
                onClicked: screen.screenState.clear()
            }
        }
    }
}
