pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtPositioning
import Trellune

// The map of discovered nodes: the map view without pin or refresh button,
// filtered by advert type for this view or by bytes per path hop (stored),
// optionally without the nodes that are stored contacts already.
Item {
    id: view

    property var centre: null
    property real zoom: 14
    property bool showAddedContacts: true
    readonly property alias viewState: viewState
    readonly property alias body: body

    DiscoverMapViewState {
        id: viewState

        map: body.map
    }

    Component.onCompleted: {
        if (view.centre && view.centre.isValid) {
            viewState.centreLatitude = view.centre.latitude;
            viewState.centreLongitude = view.centre.longitude;
            viewState.hasCentre = true;
        }
        viewState.zoom = view.zoom;
        viewState.showAddedContacts = view.showAddedContacts;
        viewState.start();
    }

    MapViewBody {
        id: body

        anchors.fill: parent
        viewState: viewState
        filterActive: viewState.filterActive
        filterEntries: [
            FilterPopupMenuLabelItem {
                text: Strings.filter
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.all
                checked: viewState.typeFilter === "all"
                action: () => viewState.setFilter("all")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.users
                checked: viewState.typeFilter === "chat"
                action: () => viewState.setFilter("chat")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.repeaters
                checked: viewState.typeFilter === "repeater"
                action: () => viewState.setFilter("repeater")
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.room_servers
                checked: viewState.typeFilter === "room"
                action: () => viewState.setFilter("room")
            },
            FilterPopupMenuLabelItem {
                text: Strings.path_hash_size
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: Strings.all
                checked: viewState.pathHashSize === 0
                action: () => viewState.setPathHashSizeFilter(0)
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: (Strings.localeName, Strings.format("x_byte", [1]))
                checked: viewState.pathHashSize === 1
                action: () => viewState.setPathHashSizeFilter(1)
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: (Strings.localeName, Strings.format("x_byte", [2]))
                checked: viewState.pathHashSize === 2
                action: () => viewState.setPathHashSizeFilter(2)
            },
            FilterPopupMenuCheckboxItem {
                round: true
                label: (Strings.localeName, Strings.format("x_byte", [3]))
                checked: viewState.pathHashSize === 3
                action: () => viewState.setPathHashSizeFilter(3)
            },
            FilterPopupMenuLabelItem {
                text: Strings.settings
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
    }
}
