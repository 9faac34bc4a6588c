pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtPositioning
import Trellune

// What the contact map and the discover map show alike: the search bar over
// the tile map, the markers, the attribution, the column of map buttons, the
// search results and the position menu. Extra layers (the pin) go between
// the markers and the attribution.
Item {
    id: body

    // A MapViewState or a DiscoverMapViewState.
    required property var viewState
    property alias filterEntries: filterMenu.entries
    property bool filterActive: false
    property bool showRefresh: false
    // The labels button (after the current-position button) and its state.
    property bool showLabelsButton: false
    property bool labelsShown: false
    // The position menu's "Set as my Position" entry.
    property bool offerSetAsMyPosition: true
    // A last line under the search results (a note that rows were left out), or empty.
    property string searchNote: ""
    default property alias extraLayers: layerSlot.data
    readonly property alias map: tileMap
    readonly property alias searchController: searchController
    readonly property alias positionMenu: positionMenu

    signal refreshClicked
    signal labelsClicked

    CustomSearchBarController {
        id: searchController
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CustomSearchBar {
            objectName: "mapSearchBar"
            Layout.fillWidth: true
            label: body.viewState.searchLabel
            controller: searchController
            onSearchChanged: text => body.viewState.searchText = text
        }

        TileMap {
            id: tileMap

            objectName: "tileMap"
            Layout.fillWidth: true
            Layout.fillHeight: true
            minZoom: 2
            maxZoom: 22
            backgroundColor: "#E0E0E0"
            layerName: body.viewState.tileLayerChoice.layerName
            urlTemplate: body.viewState.tileLayerChoice.urlTemplate
            maxNativeZoom: body.viewState.tileLayerChoice.maxNativeZoom
            Accessible.role: Accessible.Graphic
            Accessible.name: Strings.map

            onTapped: FocusUtil.dismissKeyboard(tileMap)
            onLongPressed: (position, point) => positionMenu.show(position, point)
            onSecondaryTapped: (position, point) => positionMenu.show(position, point)

            CustomMarkerClusterLayerWidget {
                objectName: "markerLayer"
                map: tileMap
                markerSource: body.viewState
                clusterMarkers: body.viewState.clusteringEnabled
                onMarkerTapped: key => body.viewState.tapMarker(key)
            }

            Item {
                id: layerSlot

                anchors.fill: parent
            }

            AttributionOverlay {
                objectName: "attribution"
                choice: body.viewState.tileLayerChoice
            }

            ColumnLayout {
                objectName: "mapButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
                spacing: 4

                CurrentPositionFloatingActionButton {
                    objectName: "currentPositionButton"
                    onPositionFound: (latitude, longitude) => body.viewState.moveToPosition(latitude, longitude)
                }
                RoundButton {
                    objectName: "labelsButton"
                    visible: body.showLabelsButton
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: body.labelsShown ? Theme.success : Theme.floatingButton
                    text: Strings.name
                    display: AbstractButton.IconOnly
                    checkable: false
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: body.labelsShown
                    Accessible.onPressAction: body.labelsClicked()
                    onClicked: body.labelsClicked()
                    contentItem: Icon {
                        name: "label"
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
                        id: filterMenu

                        objectName: "mapFilterMenu"
                        anchors.centerIn: parent
                        iconColor: Theme.onFloatingButton
                        active: body.filterActive
                    }
                }
                MapTileLayerFloatingActionButton {
                    objectName: "tileLayerButton"
                    choice: body.viewState.tileLayerChoice
                }
                RoundButton {
                    objectName: "refreshButton"
                    visible: body.showRefresh
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 0
                    // The round fill takes the whole 40 pixels, as the other map buttons do.
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    Material.background: Theme.floatingButton
                    text: Strings.reload
                    display: AbstractButton.IconOnly
                    Accessible.name: text
                    Accessible.onPressAction: body.refreshClicked()
                    onClicked: body.refreshClicked()
                    contentItem: Icon {
                        name: "refresh"
                        color: Theme.onFloatingButton
                        size: 20
                    }
                }
            }

            Pane {
                objectName: "searchResults"
                visible: body.viewState.searchText.length > 0
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 8
                height: Math.min(resultList.contentHeight + searchNote.height + topPadding + bottomPadding,
                                 tileMap.height - 16)
                padding: 0
                Material.elevation: 4

                ListView {
                    id: resultList

                    objectName: "searchResultList"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: searchNote.top
                    clip: true
                    model: body.viewState.searchResults
                    Accessible.role: Accessible.List
                    Accessible.name: body.viewState.searchLabel

                    delegate: ItemDelegate {
                        id: resultRow

                        required property int index
                        required property string name
                        required property string subtitle
                        required property int contactType
                        required property bool hasPosition

                        width: ListView.view.width
                        text: name
                        Accessible.name: name
                        onClicked: {
                            if (body.viewState.tapSearchResult(index)) {
                                searchController.clear();
                                FocusUtil.dismissKeyboard(tileMap);
                            }
                        }

                        contentItem: RowLayout {
                            spacing: 12

                            ContactAvatar {
                                contactType: resultRow.contactType
                                name: resultRow.name
                                radius: 20
                                activeFocusOnTab: false
                                Accessible.ignored: true
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0

                                Label {
                                    Layout.fillWidth: true
                                    text: resultRow.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: resultRow.hasPosition ? Theme.onSurface : Theme.failure
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: resultRow.subtitle
                                    textFormat: Text.PlainText
                                    color: Theme.onSurfaceVariant
                                    font.pixelSize: 12
                                }
                            }
                        }
                    }
                }
                // Under the rows: that some were left out.
                Label {
                    id: searchNote

                    objectName: "searchNote"
                    visible: body.searchNote.length > 0
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: body.searchNote.length > 0 ? contentHeight + 24 : 0
                    padding: 12
                    text: body.searchNote
                    font.pixelSize: 14
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }

    RoundedMenu {
        id: positionMenu

        objectName: "positionMenu"
        width: 240

        property string positionText: ""
        property real latitude: 0
        property real longitude: 0

        function show(position, point) {
            latitude = position.latitude;
            longitude = position.longitude;
            positionText = body.viewState.positionText(latitude, longitude);
            popup(tileMap, point.x, point.y);
        }

        MenuItem {
            objectName: "copyPosition"
            text: positionMenu.positionText
            Accessible.name: text
            onTriggered: body.viewState.copyText(positionMenu.positionText)
        }
        MenuItem {
            objectName: "setAsMyPosition"
            visible: body.offerSetAsMyPosition
            height: visible ? implicitHeight : 0
            text: Strings.set_as_my_position
            Accessible.name: text
            onTriggered: body.viewState.setAsMyPosition(positionMenu.latitude, positionMenu.longitude)
        }
    }
}
