pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// The marker layer of a map: markers closer than 50 pixels merge into round
// count bubbles (at every zoom with clustering on; never from zoom 2 with it
// off). A tap on a bubble fits its markers, or spreads markers that no zoom
// separates; a tap on a marker reports its key, or centres a marker without
// a tap action. Markers that a closer zoom takes out of a cluster glide out
// of it.
Item {
    id: layer

    required property TileMap map
    // A QList<MapMarker>, as MapMarkerUtil gives it; or an object whose
    // `markers` property gives them (a map view state).
    property alias markers: clusterModel.markers
    property alias markerSource: clusterModel.markerSource
    property bool clusterMarkers: true
    readonly property alias model: clusterModel

    signal markerTapped(string key)
    signal markerLongPressed(string key)

    anchors.fill: parent

    MarkerClusterModel {
        id: clusterModel

        map: layer.map
        clusteringEnabled: layer.clusterMarkers
        onMarkerTapped: key => layer.markerTapped(key)
        onMarkerLongPressed: key => layer.markerLongPressed(key)
    }

    Repeater {
        model: clusterModel

        delegate: Item {
            id: entry

            required property int index
            required property string kind
            required property int count
            required property string label
            required property color colour
            required property double markerWidth
            required property double markerHeight
            required property double anchorX
            required property double anchorY
            required property string name
            required property int contactType
            required property bool showLabel
            required property string labelText
            required property color backgroundColour
            required property string iconText
            required property bool showInitials
            required property color labelBackgroundColour
            required property color labelTextColour
            required property double viewX
            required property double viewY
            required property bool hasOrigin
            required property double originX
            required property double originY
            // From the cluster the row came out of (0) to its own place (1).
            property real progress: 1
            // Only the content of the row's kind is built, again when the kind changes.
            property Item content: null

            x: (hasOrigin ? originX + (viewX - originX) * progress : viewX) - anchorX
            y: (hasOrigin ? originY + (viewY - originY) * progress : viewY) - anchorY
            width: markerWidth
            height: markerHeight
            z: kind === "cluster" ? 1 : 0

            NumberAnimation on opacity {
                from: 0
                to: 1
                duration: 200
                easing.type: Easing.InCubic
            }
            NumberAnimation {
                id: glide

                target: entry
                property: "progress"
                from: 0
                to: 1
                duration: 200
                easing.type: Easing.InCubic
            }
            function buildContent() {
                if (content)
                    content.destroy();
                const shape = kind === "cluster" ? bubble : contactMarker;
                content = shape.createObject(entry);
            }

            onKindChanged: {
                if (content)
                    buildContent();
            }
            Component.onCompleted: {
                buildContent();
                if (hasOrigin)
                    glide.start();
            }

            Component {
                id: bubble

                Item {
                    objectName: "clusterBubble"
                    anchors.fill: parent
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.label
                    Accessible.onPressAction: clusterModel.tapCluster(entry.index)
                    activeFocusOnTab: true
                    Keys.onSpacePressed: clusterModel.tapCluster(entry.index)

                    Rectangle {
                        x: 1
                        y: 2
                        width: 40
                        height: 40
                        radius: 20
                        color: "black"
                        opacity: 0.2
                    }
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: entry.colour

                        Label {
                            anchors.centerIn: parent
                            text: entry.label
                            color: "black"
                            font.bold: true
                        }
                    }
                    TapHandler {
                        onTapped: clusterModel.tapCluster(entry.index)
                    }
                }
            }

            Component {
                id: contactMarker

                MapContactMarker {
                    objectName: "contactMarker"
                    anchors.fill: parent
                    name: entry.name
                    contactType: entry.contactType
                    showLabel: entry.showLabel
                    labelText: entry.labelText
                    backgroundColour: entry.backgroundColour
                    iconText: entry.iconText
                    showInitials: entry.showInitials
                    labelBackgroundColour: entry.labelBackgroundColour
                    labelTextColour: entry.labelTextColour
                    onTapped: clusterModel.tapMarker(entry.index)
                    onLongPressed: clusterModel.longPressMarker(entry.index)
                }
            }
        }
    }
}
