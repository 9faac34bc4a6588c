import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtPositioning
import Trellune

// The contact map as a screen: "Map" in the app bar, the map moved to
// `centre` at `zoom` with a pin on `position` (QtPositioning coordinates, or
// null). A tap outside text fields closes the keyboard.
Page {
    id: screen

    property var position: null
    property var centre: null
    property real zoom: 16

    title: Strings.map

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: Strings.map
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

        MapWidget {
            objectName: "mapWidget"
            anchors.fill: parent
            position: screen.position
            centre: screen.centre
            zoom: screen.zoom
        }
    }
}
