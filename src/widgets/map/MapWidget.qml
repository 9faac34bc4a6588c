pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtPositioning
import Trellune

// The contact map: every stored contact with a position and the own radio,
// with the contact filters, the refresh button and an optional pin with its
// menu. `position` marks the pin; `centre` is where the camera goes, at
// `zoom`, instead of fitting the contacts (QtPositioning coordinates, or null).
Item {
    id: view

    property var position: null
    property var centre: null
    property real zoom: 14
    readonly property alias viewState: viewState
    readonly property alias body: body
    readonly property alias pinMenu: pinMenu

    MapViewState {
        id: viewState

        map: body.map
    }

    Component.onCompleted: {
        if (view.position && view.position.isValid) {
            viewState.pinLatitude = view.position.latitude;
            viewState.pinLongitude = view.position.longitude;
            viewState.hasPin = true;
        }
        if (view.centre && view.centre.isValid) {
            viewState.centreLatitude = view.centre.latitude;
            viewState.centreLongitude = view.centre.longitude;
            viewState.hasCentre = true;
        }
        viewState.zoom = view.zoom;
        viewState.start();
    }

    MapViewBody {
        id: body

        anchors.fill: parent
        viewState: viewState
        filterActive: viewState.filterActive
        showRefresh: true
        onRefreshClicked: viewState.refresh()
        filterEntries: [
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.all
                checked: (viewState.filterValues, viewState.hasFilterValue("all"))
                action: () => viewState.toggleMapContactsFilter("all")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.favourites
                checked: (viewState.filterValues, viewState.hasFilterValue("favourite"))
                action: () => viewState.toggleMapContactsFilter("favourite")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.users
                checked: (viewState.filterValues, viewState.hasFilterValue("chat"))
                action: () => viewState.toggleMapContactsFilter("chat")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.repeaters
                checked: (viewState.filterValues, viewState.hasFilterValue("repeater"))
                action: () => viewState.toggleMapContactsFilter("repeater")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.room_servers
                checked: (viewState.filterValues, viewState.hasFilterValue("room"))
                action: () => viewState.toggleMapContactsFilter("room")
            },
            FilterPopupMenuCheckboxItem {
                label: Strings.cluster_markers
                checked: viewState.clusteringEnabled
                action: () => viewState.toggleClustering()
            },
            FilterPopupMenuCheckboxItem {
                label: Strings.show_last_heard
                checked: viewState.showLastHeard
                action: () => viewState.toggleLastHeard()
            }
        ]

        // The pin: 42 x 50, its point 21 from the left and 45 from the top on the pin's position.
        Item {
            id: pin

            objectName: "pin"
            visible: viewState.hasPin
            width: 42
            height: 50
            // Read through cameraRevision so that the pin follows every camera move.
            readonly property point place: body.map.cameraRevision >= 0
                                           ? body.map.toView(viewState.pinLatitude, viewState.pinLongitude)
                                           : Qt.point(0, 0)
            x: place.x - 21
            y: place.y - 45
            Accessible.role: Accessible.Button
            Accessible.name: viewState.pinText()
            Accessible.onPressAction: pinMenu.popup(pin, 21, 45)
            activeFocusOnTab: true
            Keys.onSpacePressed: pinMenu.popup(pin, 21, 45)

            MapPin {
                x: 5
                y: 16
                width: 32
                height: 32
            }
            TapHandler {
                onTapped: eventPoint => pinMenu.popup(pin, eventPoint.position.x, eventPoint.position.y)
            }
        }
    }

    RoundedMenu {
        id: pinMenu

        objectName: "pinMenu"
        width: 260

        readonly property string pinText: viewState.hasPin ? viewState.pinText() : ""

        MenuItem {
            objectName: "copyPin"
            text: pinMenu.pinText
            Accessible.name: text
            onTriggered: viewState.copyText(pinMenu.pinText)
        }
        MenuItem {
            objectName: "removePin"
            text: Strings.remove_point
            Accessible.name: text
            onTriggered: viewState.removePin()
        }
        MenuItem {
            text: Strings.apple_maps
            Accessible.name: text
            onTriggered: viewState.openAppleMaps(pinMenu.pinText)
        }
        MenuItem {
            text: Strings.google_maps
            Accessible.name: text
            onTriggered: viewState.openGoogleMaps(pinMenu.pinText)
        }
    }
}
