pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// An icon button (three vertical dots unless another icon is given) opening a
// menu of its entries in their order: TextMenuItem and DividerMenuItem. A tap
// on an entry closes the menu and runs its action; a long press (or a right
// click) closes it and runs its long-press action when it has one. The
// button's name for a screen reader is `text`, else its entries' texts.
ToolButton {
    id: button

    property string iconName: "more_vert"
    property color iconColor: Material.foreground
    property list<QtObject> entries
    // The menu's width; 0 fits its entries.
    property real menuWidth: 0
    // The menu as built on the last open; none before the first, as a list
    // of rows builds a button for each row and few are ever opened.
    readonly property alias menu: built.menu

    function entryTexts() {
        const texts = [];
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].kind === "text")
                texts.push(entries[i].text);
        }
        return texts.join(", ");
    }

    function run(action) {
        if (typeof action === "function")
            action();
    }

    // Builds the menu from the entries as they are now, then shows it. The
    // button owns the entries, which keeps them from the garbage collector.
    function openMenu() {
        if (!built.menu)
            built.menu = menuComponent.createObject(button, button.menuWidth > 0 ? { width: button.menuWidth } : {});
        const popup = built.menu;
        while (popup.count > 0)
            popup.takeItem(0).destroy();
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (entry.kind === "divider")
                popup.addItem(dividerComponent.createObject(button));
            else
                popup.addItem(entryComponent.createObject(button, { entry: entry, index: i }));
        }
        popup.popup(button, 0, button.height);
    }

    contentItem: Icon {
        name: button.iconName
        color: button.iconColor
    }
    Accessible.name: text.length > 0 ? text : entryTexts()
    Accessible.onPressAction: openMenu()
    onClicked: openMenu()

    QtObject {
        id: built

        property Menu menu: null
    }

    Component {
        id: menuComponent

        Menu {
            objectName: "popupMenu"
        }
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
            onTriggered: button.run(entry.action)
            onPressAndHold: longPress()

            function longPress() {
                built.menu.close();
                // The light haptic tap has no counterpart on the desktop.
                button.run(menuEntry.entry.longPressAction);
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
