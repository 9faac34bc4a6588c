import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The discover map as a screen: back and "Discover Map" in the app bar,
// centred on the state's centre at its zoom, showing nodes that are stored
// contacts too.
Page {
    id: screen

    required property DiscoverMapScreenState screenState

    title: Strings.discover_map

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
                title: Strings.discover_map
            }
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
            centre: screen.screenState.centre
            zoom: screen.screenState.zoom
            showAddedContacts: true
        }
    }
}
