pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One path a packet took: the sender, each hop and this device, as a list
// and on a map.
Page {
    id: screen

    required property ViewPathScreenState screenState

    title: screen.screenState.title

    Binding {
        target: screen.screenState
        property: "map"
        value: tileMap
    }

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
                title: screen.title
                subtitle: screen.screenState.subtitle
            }
            CustomPopupMenu {
                objectName: "pathMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.copy_path
                        subtitle: screen.screenState.pathPreview
                        action: () => screen.screenState.copyPath()
                    },
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.copy_reverse_path
                        subtitle: screen.screenState.reversePathPreview
                        action: () => screen.screenState.copyReversePath()
                    },
                    TextMenuItem {
                        iconName: screen.screenState.useDiscoverList ? "check_box" : "check_box_outline_blank"
                        text: Strings.use_discover_list
                        action: () => screen.screenState.toggleUseDiscoverList()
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
            visible: text !== ""
            text: screen.screenState.infoText
        }

        // Both views stay built, so the map has a camera before it is shown.
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: screen.screenState.view

            // At most 63 hops: every row is built.
            Flickable {
                objectName: "hopList"
                contentHeight: hopColumn.implicitHeight
                clip: true
                Accessible.role: Accessible.List
                Accessible.name: screen.title

                Column {
                    id: hopColumn

                    width: parent.width

                    PathNodeRow {
                        objectName: "senderRow"
                        width: hopColumn.width
                        contactType: screen.screenState.senderType
                        name: screen.screenState.senderName
                        caption: screen.screenState.senderCaption
                    }
                    Repeater {
                        objectName: "hopRows"
                        model: screen.screenState.hops

                        ItemDelegate {
                            id: hopRow

                            required property int index
                            required property string firstByte
                            required property string title
                            required property string hopNumber
                            required property string countText
                            required property bool manyRepeaters

                            width: hopColumn.width
                            Accessible.name: title
                            Accessible.description: hopNumber + " • " + screen.screenState.repeaterCaption
                            onClicked: screen.screenState.showKnownRepeaters(index)

                            contentItem: RowLayout {
                                spacing: 16

                                Rectangle {
                                    width: 40
                                    height: 40
                                    radius: 20
                                    color: Theme.grey600

                                    Label {
                                        anchors.centerIn: parent
                                        text: hopRow.firstByte
                                        color: "white"
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Label {
                                        Layout.fillWidth: true
                                        text: hopRow.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: hopRow.hopNumber + " • " + screen.screenState.repeaterCaption
                                        textFormat: Text.PlainText
                                        opacity: 0.7
                                        font.pixelSize: 12
                                    }
                                    Label {
                                        text: hopRow.countText
                                        color: hopRow.manyRepeaters ? Theme.failure : Material.foreground
                                        font.pixelSize: 12
                                    }
                                }
                            }
                        }
                    }
                    PathNodeRow {
                        objectName: "selfRow"
                        width: hopColumn.width
                        contactType: 1
                        name: screen.screenState.selfName
                        caption: screen.screenState.receiverCaption
                    }
                }
            }

            Item {
                TileMap {
                    id: tileMap

                    objectName: "pathMap"
                    anchors.fill: parent
                    visible: screen.screenState.hasMarkers
                    minZoom: 2
                    maxZoom: 22
                    backgroundColor: "#E0E0E0"
                    layerName: screen.screenState.tileLayerChoice.layerName
                    urlTemplate: screen.screenState.tileLayerChoice.urlTemplate
                    maxNativeZoom: screen.screenState.tileLayerChoice.maxNativeZoom
                    Accessible.role: Accessible.Graphic
                    Accessible.name: Strings.map

                    // Under the node markers: the dashed lines between the
                    // hops with their direction arrows.
                    MapPolylineLayer {
                        objectName: "pathLines"
                        anchors.fill: parent
                        map: tileMap
                        polylines: screen.screenState.polylines
                    }

                    Repeater {
                        model: screen.screenState.markers

                        MapContactMarker {
                            required property var modelData

                            readonly property point place: (tileMap.cameraRevision, tileMap.width, tileMap.height, tileMap.toView(modelData.latitude, modelData.longitude))

                            x: place.x - width / 2
                            y: place.y - 20
                            width: 80
                            height: 60
                            name: modelData.name
                            contactType: modelData.type
                            showLabel: true
                            labelText: modelData.name
                        }
                    }

                    Column {
                        objectName: "notices"
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.margins: 8
                        spacing: 4

                        Repeater {
                            model: screen.screenState.notices

                            Rectangle {
                                id: notice

                                required property string modelData

                                width: noticeRow.implicitWidth + 12
                                height: noticeRow.implicitHeight + 8
                                radius: 4
                                color: Qt.rgba(0, 0, 0, 0.6)

                                Row {
                                    id: noticeRow

                                    anchors.centerIn: parent
                                    spacing: 4

                                    Icon {
                                        name: "info"
                                        size: 16
                                        color: "white"
                                    }
                                    Label {
                                        text: notice.modelData
                                        color: "white"
                                        font.pixelSize: 12
                                    }
                                }
                            }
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
                        MapTileLayerFloatingActionButton {
                            choice: screen.screenState.tileLayerChoice
                        }
                    }
                }
                EmptyStateActionWidget {
                    objectName: "noPathInfo"
                    anchors.fill: parent
                    visible: !screen.screenState.hasMarkers
                    iconName: "map"
                    title: Strings.no_path_info
                    subtitle: Strings.some_nodes_are_missing_position
                }
            }
        }
    }

    footer: TabBar {
        objectName: "viewTabs"
        currentIndex: screen.screenState.view
        onCurrentIndexChanged: screen.screenState.view = currentIndex

        TabButton {
            text: Strings.list_view
            Accessible.name: text
        }
        TabButton {
            text: Strings.map_view
            Accessible.name: text
        }
    }
}
