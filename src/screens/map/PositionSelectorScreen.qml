pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Picks one point on a map: a tap marks it, the check button closes the
// screen with it (none when nothing is marked), back closes with none.
// `position` (a QtPositioning coordinate, or null) is where it starts, marked.
Page {
    id: screen

    property var position: null
    readonly property alias screenState: screenState

    title: Strings.select_position

    PositionSelectorScreenState {
        id: screenState

        map: tileMap
        position: screen.position
    }

    Component.onCompleted: screenState.start()

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: screenState.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screenState.goBack()
            }
            AppBarTitle {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                title: Strings.select_position
                subtitle: screenState.subtitle
            }
            ToolButton {
                objectName: "checkButton"
                text: Strings.confirm
                Accessible.name: text
                Accessible.onPressAction: screenState.confirm()
                contentItem: Icon {
                    name: "check"
                    color: Theme.onAppBar
                }
                onClicked: screenState.confirm()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "hintBanner"
            Layout.fillWidth: true
            text: Strings.tap_the_map_to_select_a_position
        }

        TileMap {
            id: tileMap

            objectName: "tileMap"
            Layout.fillWidth: true
            Layout.fillHeight: true
            minZoom: 1
            maxZoom: 22
            backgroundColor: "#E0E0E0"
            layerName: screenState.layerName
            urlTemplate: screenState.urlTemplate
            maxNativeZoom: screenState.maxNativeZoom
            Accessible.role: Accessible.Graphic
            Accessible.name: Strings.map

            onTapped: position => screenState.select(position.latitude, position.longitude)

            // The picked point: a 15-pixel blue dot with a white border.
            Rectangle {
                objectName: "selectedMarker"
                visible: screenState.hasSelection
                readonly property point place: tileMap.cameraRevision >= 0
                                               ? tileMap.toView(screenState.selectedLatitude,
                                                                screenState.selectedLongitude)
                                               : Qt.point(0, 0)
                x: place.x - width / 2
                y: place.y - height / 2
                width: 15
                height: 15
                radius: width / 2
                color: Theme.information
                border.color: "white"
                border.width: 2
            }

            AttributionOverlay {
                objectName: "attribution"
                attributionText: screenState.attributionText
                attributionLink: screenState.attributionLink
            }

            ColumnLayout {
                objectName: "mapButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
                spacing: 4

                CurrentPositionFloatingActionButton {
                    objectName: "currentPositionButton"
                    onPositionFound: (latitude, longitude) => screenState.selectCurrentPosition(latitude, longitude)
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    layerNames: screenState.tileLayerNames
                    selectedIndex: screenState.selectedLayerIndex
                    onLayerChosen: index => screenState.selectTileLayer(index)
                }
            }
        }
    }
}
