pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// A small round button with the layers icon, whose menu offers every tile
// layer of its choice with a round mark on the chosen one; a pick goes to the
// choice.
Rectangle {
    id: button

    property MapTileLayerChoice choice: null
    // The choice's; the gallery, without a choice, gives its own.
    property var layerNames: choice ? choice.names : []
    property int selectedIndex: choice ? choice.index : 1
    readonly property alias menuButton: menu

    implicitWidth: 40
    implicitHeight: 40
    radius: 20
    color: Theme.floatingButton

    function rebuildEntries() {
        const entries = [];
        for (let i = 0; i < layerNames.length; ++i)
            entries.push(entryComponent.createObject(button, { index: i, label: layerNames[i] }));
        menu.entries = entries;
    }

    onLayerNamesChanged: rebuildEntries()
    Component.onCompleted: rebuildEntries()

    FilterPopupMenu {
        id: menu

        objectName: "tileLayerMenu"
        anchors.centerIn: parent
        iconName: "layers"
        iconColor: Theme.onFloatingButton
        active: false
        text: Strings.layer_settings
    }

    Component {
        id: entryComponent

        FilterPopupMenuCheckboxItem {
            required property int index

            round: true
            checked: index === button.selectedIndex
            action: () => {
                if (button.choice)
                    button.choice.select(index);
            }
        }
    }
}
