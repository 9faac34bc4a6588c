pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Picks one point on a map: a tap marks it, the check button closes the
// screen with it (none when nothing is marked), back closes with none. The
// map starts where the state says, with that point marked.
Page {
    id: screen

    required property PositionSelectorScreenState screenState

    title: Strings.select_position

    // The state places the map's camera once it has the map.
    Component.onCompleted: screen.screenState.map = tileMap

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
                title: Strings.select_position
                subtitle: screen.screenState.subtitle
            }
            ToolButton {
                objectName: "checkButton"
                text: Strings.confirm
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.confirm()
                contentItem: Icon {
                    name: "check"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.confirm()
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
            layerName: screen.screenState.tileLayerChoice.layerName
            urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
            maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
            Accessible.role: Accessible.Graphic
            Accessible.name: Strings.map

            onTapped: position => screen.screenState.select(position.latitude, position.longitude)

            // The picked point: a 15-pixel blue dot with a white border.
            Rectangle {
                objectName: "selectedMarker"
                visible: screen.screenState.hasSelection
                readonly property point place: tileMap.cameraRevision >= 0
                                               ? tileMap.toView(screen.screenState.selectedLatitude,
                                                                screen.screenState.selectedLongitude)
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
                choice: screen.screenState.tileLayerChoice
            }

            ColumnLayout {
                objectName: "mapButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
                spacing: 4

                CurrentPositionFloatingActionButton {
                    objectName: "currentPositionButton"
                    onPositionFound: (latitude, longitude) => screen.screenState.selectCurrentPosition(latitude, longitude)
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    choice: screen.screenState.tileLayerChoice
                }
            }
        }
    }
}
