pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The menu of a FilterPopupMenu, in a file of its own: the button builds it
// from here on its first open, so that a view showing filter buttons loads
// no menu types before one is opened. Choosing an entry closes the menu,
// runs its action and reports it.
RoundedMenu {
    id: popup

    objectName: "popupMenu"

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

    // Replaces the menu's items with `entries` as they are now and shows it
    // below `owner`. The owner holds the items, which keeps the entries from
    // the garbage collector.
    function show(entries, owner: Item) {
        while (popup.count > 0)
            popup.takeItem(0).destroy();
        for (let i = 0; i < entries.length; ++i)
            popup.addItem(entryComponent.createObject(owner, { entry: entries[i], index: i }));
        popup.popup(owner, 0, owner.height);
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
                popup.run(entry.action);
                popup.chosen(entry);
            }

            contentItem: RowLayout {
                spacing: 12

                Icon {
                    objectName: "mark"
                    visible: !menuEntry.isLabel
                    name: menuEntry.isLabel ? "" : popup.markOf(menuEntry.entry)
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
