pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The menu of a CustomPopupMenu, in a file of its own: the button builds it
// from here on its first open, so that a view showing menu buttons loads no
// menu types before one is opened. A tap on an entry closes the menu and
// runs its action; a long press (or a right click) closes it and runs its
// long-press action when it has one.
Menu {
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
        if (fitsEntries) {
            let widest = 0;
            for (let i = 0; i < popup.count; ++i)
                widest = Math.max(widest, popup.itemAt(i).implicitWidth);
            const fitted = Math.max(popup.implicitWidth, widest + popup.leftPadding + popup.rightPadding);
            popup.width = owner.Window.window ? Math.min(fitted, owner.Window.window.width) : fitted;
        }
        popup.popup(owner, 0, owner.height);
    }

    Component {
        id: dividerComponent

        MenuSeparator {}
    }

    Component {
        id: entryComponent

        MenuItem {
            id: menuEntry

            required property var entry
            required property int index

            objectName: "menuEntry" + index
            text: entry.text
            Accessible.name: entry.text
            Accessible.description: entry.subtitle
            // A menu item offers a screen reader no press of its own.
            Accessible.onPressAction: menuEntry.triggered()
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

            contentItem: RowLayout {
                spacing: 12

                Icon {
                    visible: menuEntry.entry.iconName.length > 0
                    name: menuEntry.entry.iconName
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: menuEntry.entry.text
                        textFormat: Text.PlainText
                    }
                    Label {
                        objectName: "entrySubtitle"
                        Layout.fillWidth: true
                        visible: menuEntry.entry.subtitle.length > 0
                        text: menuEntry.entry.subtitle
                        textFormat: Text.PlainText
                        color: Material.hintTextColor
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
