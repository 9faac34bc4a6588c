pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// An icon button (a funnel unless another icon is given) with a small dot
// while a filter is active, opening a menu of its entries in their order:
// captions, radio choices and check boxes. Choosing an entry closes the menu
// and runs its action; the owner then gives the entries their new values.
ToolButton {
    id: button

    property string iconName: "filter_alt"
    property color iconColor: Material.foreground
    property bool active: false
    property list<QtObject> entries
    // Plain objects with the entries' properties ("kind" among them), shown
    // instead of `entries` when given: a state's list of choices.
    property var plainEntries: null
    // The menu as built on the last open; none before the first.
    readonly property alias menu: built.menu

    // After a radio or check-box entry was chosen, with its action run.
    signal chosen(var entry)

    // Builds the menu on the first open (from its own file, so that the menu
    // types load only then), fills it with the entries as they are now, then
    // shows it.
    function openMenu() {
        if (!built.menu) {
            const component = Qt.createComponent("qrc:/Trellune/FilterPopupMenuPopup.qml");
            const created = component.createObject(button);
            created.chosen.connect(entry => button.chosen(entry));
            built.menu = created;
        }
        built.menu.show(plainEntries !== null ? plainEntries : entries, button);
    }

    text: Strings.filter
    Accessible.name: text
    Accessible.onPressAction: openMenu()
    onClicked: openMenu()

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24

        Icon {
            anchors.centerIn: parent
            name: button.iconName
            color: button.iconColor
        }
        Rectangle {
            objectName: "activeDot"
            visible: button.active
            anchors.top: parent.top
            anchors.right: parent.right
            width: 8
            height: 8
            radius: 4
            color: Theme.failure
        }
    }

    QtObject {
        id: built

        property var menu: null
    }
}
