pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The small map of a telemetry position: a round marker on it, the layer's
// attribution, and in the top right corner the button that goes back to the
// position and the tile layer choice. The screen keeps the camera and the
// layer of each channel, so a redrawn map stays where it was left.
Rectangle {
    id: positionMap

    property real latitude: 0
    property real longitude: 0
    property int channel: 0
    // The screen's state, which gives the tile layers and keeps the layer and
    // camera of each channel's map; without one the map shows no tiles.
    property ContactTelemetryScreenState telemetryState: null
    readonly property MapTileLayerChoice tileLayerChoice: telemetryState ? telemetryState.tileLayerChoice(channel) : null

    radius: 12
    clip: true
    color: "#E0E0E0"

    TileMap {
        id: tileMap

        objectName: "telemetryMap"
        anchors.fill: parent
        minZoom: 5
        maxZoom: 22
        layerName: positionMap.tileLayerChoice ? positionMap.tileLayerChoice.layerName : ""
        urlTemplate: positionMap.tileLayerChoice ? positionMap.tileLayerChoice.urlTemplate : ""
        maxNativeZoom: positionMap.tileLayerChoice ? positionMap.tileLayerChoice.maxNativeZoom : 19
        Accessible.role: Accessible.Graphic
        Accessible.name: Strings.map

        Component.onCompleted: {
            const kept = positionMap.telemetryState ? positionMap.telemetryState.camera(positionMap.channel) : ({});
            if (kept.zoom !== undefined)
                tileMap.moveTo(kept.latitude, kept.longitude, kept.zoom);
            else
                tileMap.moveTo(positionMap.latitude, positionMap.longitude, 15);
        }
        onCameraChanged: {
            if (positionMap.telemetryState)
                positionMap.telemetryState.keepCamera(positionMap.channel, tileMap.latitude, tileMap.longitude, tileMap.zoom);
        }

        Rectangle {
            objectName: "positionMarker"
            readonly property point spot: (tileMap.cameraRevision, tileMap.width, tileMap.height,
                                           tileMap.toView(positionMap.latitude, positionMap.longitude))

            x: spot.x - width / 2
            y: spot.y - height / 2
            width: 15
            height: 15
            radius: 7.5
            color: Theme.primary
            border.color: "white"
            border.width: 2
        }

        AttributionOverlay {
            choice: positionMap.tileLayerChoice
        }

        ColumnLayout {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            spacing: 4

            RoundButton {
                objectName: "recentreButton"
                implicitWidth: 40
                implicitHeight: 40
                padding: 0
                Material.background: Theme.floatingButton
                text: Strings.position
                display: AbstractButton.IconOnly
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: tileMap.moveTo(positionMap.latitude, positionMap.longitude, tileMap.zoom)
                contentItem: Icon {
                    name: "my_location"
                    color: Theme.onFloatingButton
                    size: 20
                }
            }
            MapTileLayerFloatingActionButton {
                objectName: "tileLayerButton"
                choice: positionMap.tileLayerChoice
            }
        }
    }
}
