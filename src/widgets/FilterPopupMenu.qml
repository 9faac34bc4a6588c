pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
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
    readonly property alias menu: popup

    // After a radio or check-box entry was chosen, with its action run.
    signal chosen(var entry)

    function run(action) {
        if (typeof action === "function")
            action();
    }

    // The mark of an entry: a circle for radio choices and round check boxes, else a box.
    function markOf(entry) {
        if (entry.kind === "radio" || entry.round)
            return entry.checked ? "check_circle" : "radio_button_unchecked";
        return entry.checked ? "check_box" : "check_box_outline_blank";
    }

    // Builds the menu from the entries as they are now, then shows it. The
    // button owns the entries, which keeps them from the garbage collector.
    function openMenu() {
        while (popup.count > 0)
            popup.takeItem(0).destroy();
        const shown = plainEntries !== null ? plainEntries : entries;
        for (let i = 0; i < shown.length; ++i)
            popup.addItem(entryComponent.createObject(button, { entry: shown[i], index: i }));
        popup.popup(button, 0, button.height);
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

    Menu {
        id: popup

        objectName: "popupMenu"
    }

    Component {
        id: entryComponent

        MenuItem {
            id: menuEntry

            required property var entry
            required property int index

            readonly property bool isLabel: entry.kind === "label"

            objectName: "filterEntry" + index
            text: isLabel ? entry.text : entry.label
            Accessible.name: text
            Accessible.role: isLabel ? Accessible.StaticText
                                     : entry.kind === "radio" ? Accessible.RadioButton : Accessible.CheckBox
            Accessible.checkable: !isLabel
            Accessible.checked: !isLabel && entry.checked
            onTriggered: {
                if (isLabel)
                    return;
                button.run(entry.action);
                button.chosen(entry);
            }

            contentItem: RowLayout {
                spacing: 12

                Icon {
                    objectName: "mark"
                    visible: !menuEntry.isLabel
                    name: menuEntry.isLabel ? "" : button.markOf(menuEntry.entry)
                    color: menuEntry.entry.checked ? Theme.primary : Material.hintTextColor
                }
                Label {
                    objectName: "entryLabel"
                    Layout.fillWidth: true
                    text: menuEntry.text
                    textFormat: Text.PlainText
                    font.bold: !menuEntry.isLabel && menuEntry.entry.checked
                    color: menuEntry.isLabel ? Material.hintTextColor : Material.foreground
                }
            }
        }
    }
}
