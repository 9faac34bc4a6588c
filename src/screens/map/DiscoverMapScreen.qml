import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtPositioning
import Trellune

// The discover map as a screen: "Discover Map" in the app bar, centred on
// `centre` at `zoom`, showing nodes that are stored contacts too.
Page {
    id: screen

    property var centre: null
    property real zoom: 16

    title: Strings.discover_map

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: Strings.discover_map
            color: "white"
            font.pixelSize: 22
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The map takes the page's size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0

        DiscoverMapWidget {
            objectName: "discoverMapWidget"
            anchors.fill: parent
            centre: screen.centre
            zoom: screen.zoom
            showAddedContacts: true
        }
    }
}
