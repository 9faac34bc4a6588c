pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// The menu of a CustomPopupMenu, in a file of its own: the button builds it
// from here on its first open, so that a view showing menu buttons loads no
// menu types before one is opened. A tap on an entry closes the menu and
// runs its action; a long press (or a right click) closes it and runs its
// long-press action when it has one.
RoundedMenu {
    id: popup

    objectName: "popupMenu"

    // Whether show() widens the menu to its widest entry (within the window);
    // false when the owner gave it a width.
    property bool fitsEntries: true

    function run(action) {
        if (typeof action === "function")
            action();
    }

    // Replaces the menu's items with `entries` (TextMenuItem and
    // DividerMenuItem) as they are now and shows it below `owner`. The owner
    // holds the items, which keeps the entries from the garbage collector.
    function show(entries, owner: Item) {
        while (popup.count > 0)
            popup.takeItem(0).destroy();
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (entry.kind === "divider")
                popup.addItem(dividerComponent.createObject(owner));
            else
                popup.addItem(entryComponent.createObject(owner, { entry: entry, index: i }));
        }
        if (fitsEntries)
            popup.fitToEntries(owner);
        popup.popup(owner, 0, owner.height);
    }

    Component {
        id: dividerComponent

        MenuSeparator {}
    }

    Component {
        id: entryComponent

        TitledMenuItem {
            id: menuEntry

            required property var entry
            required property int index

            objectName: "menuEntry" + index
            text: entry.text
            iconName: entry.iconName
            subtitle: entry.subtitle
            onTriggered: popup.run(entry.action)
            onPressAndHold: longPress()

            function longPress() {
                popup.close();
                // The light haptic tap has no counterpart on the desktop.
                popup.run(menuEntry.entry.longPressAction);
            }

            RightClickHandler {
                onRightClicked: menuEntry.longPress()
            }
        }
    }
}
