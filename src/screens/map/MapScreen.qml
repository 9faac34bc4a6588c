import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The contact map as a screen: back and "Map" in the app bar, the map moved
// to the state's centre at its zoom with a pin on its position. A tap outside
// text fields closes the keyboard.
Page {
    id: screen

    required property MapScreenState screenState

    title: Strings.map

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
                title: Strings.map
            }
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
            position: screen.screenState.position
            centre: screen.screenState.centre
            zoom: screen.screenState.zoom
        }
    }
}
