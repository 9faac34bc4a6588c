pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The line-of-sight tool: back, "Line of Sight" and the Add Point menu in the
// app bar, the note on how to use it, and the map with the A-B line, the
// repeaters and handed-over points, the A and B badges, the map buttons and,
// once an image came, the terrain image with its save, settings and close
// buttons.
Page {
    id: screen

    required property LosMapToolScreenState screenState

    title: Strings.line_of_sight

    Component.onCompleted: {
        screen.screenState.start();
        screen.screenState.setWindowSize(Window.width, Window.height);
    }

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
                title: Strings.line_of_sight
            }
            CustomPopupMenu {
                objectName: "losMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "add_location"
                        text: Strings.add_point
                        action: () => screen.screenState.addPointByLatLon()
                    }
                ]
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            Layout.fillWidth: true
            text: Strings.long_press_two_points_or_tap_repeaters_to_check_line_of_sight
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
            onLongPressed: position => screen.screenState.selectPoint(position.latitude, position.longitude)
            onWidthChanged: screen.screenState.setWindowSize(screen.Window.width, screen.Window.height)
            onHeightChanged: screen.screenState.setWindowSize(screen.Window.width, screen.Window.height)

            MapPolylineLayer {
                objectName: "pathLine"
                anchors.fill: parent
                map: tileMap
                polylines: screen.screenState.polylines
            }

            CustomMarkerClusterLayerWidget {
                objectName: "repeaterLayer"
                map: tileMap
                markerSource: screen.screenState
                clusterMarkers: false
                onMarkerTapped: key => screen.screenState.tapMarker(key)
            }

            Repeater {
                objectName: "pointBadges"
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
                        color: "#2196F3"
                    }
                    contentItem: Label {
                        text: badge.modelData.letter
                        color: "white"
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    entries: [
                        TextMenuItem {
                            iconName: "content_copy"
                            text: Strings.copy_coordinates
                            action: () => screen.screenState.copyPoint(badge.modelData.letter)
                        },
                        TextMenuItem {
                            iconName: "height"
                            text: Strings.set_antenna_height
                            action: () => screen.screenState.setPointHeight(badge.modelData.letter)
                        },
                        TextMenuItem {
                            iconName: "delete"
                            text: Strings.remove_point
                            action: () => screen.screenState.removePoint(badge.modelData.letter)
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
                    objectName: "contactsButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: screen.screenState.showContacts ? Theme.success : Theme.floatingButton
                    text: Strings.repeaters
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: screen.screenState.showContacts
                    Accessible.onPressAction: screen.screenState.toggleContacts()
                    onClicked: screen.screenState.toggleContacts()
                    contentItem: Icon {
                        name: "cell_tower"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    choice: screen.screenState.tileLayerChoice
                }
            }

            ColumnLayout {
                objectName: "imagePanel"
                visible: screen.screenState.hasImage
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                spacing: 4

                Pane {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(losImage.implicitHeight * width / Math.max(1, losImage.implicitWidth),
                                                     screen.Window.height / 2)
                    padding: 0
                    Material.elevation: 2
                    background: Rectangle {
                        color: "black"
                    }

                    DecodedImageView {
                        id: losImage

                        objectName: "losImage"
                        anchors.fill: parent
                        image: screen.screenState.image
                    }
                }
                Rectangle {
                    Layout.alignment: Qt.AlignRight
                    Layout.rightMargin: 8
                    implicitWidth: imageButtons.implicitWidth + 8
                    implicitHeight: imageButtons.implicitHeight
                    radius: height / 2
                    color: Theme.dark ? "#1F2937" : "white"

                    RowLayout {
                        id: imageButtons

                        anchors.centerIn: parent
                        spacing: 0

                        ToolButton {
                            objectName: "saveImageButton"
                            text: Strings.share
                            Accessible.name: text
                            Accessible.onPressAction: screen.screenState.saveImage()
                            contentItem: Icon {
                                name: "save"
                                color: Theme.dark ? "white" : "black"
                            }
                            onClicked: screen.screenState.saveImage()
                        }
                        ToolButton {
                            objectName: "imageSettingsButton"
                            text: Strings.image_settings
                            Accessible.name: text
                            Accessible.onPressAction: screen.screenState.openSettings()
                            contentItem: Icon {
                                name: "settings"
                                color: Theme.dark ? "white" : "black"
                            }
                            onClicked: screen.screenState.openSettings()
                        }
                        ToolButton {
                            objectName: "clearImageButton"
                            text: Strings.clear_everything
                            Accessible.name: text
                            Accessible.onPressAction: screen.screenState.clear()
                            contentItem: Icon {
                                name: "close"
                                color: Theme.dark ? "white" : "black"
                            }
                            onClicked: screen.screenState.clear()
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
