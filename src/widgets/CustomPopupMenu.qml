pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// An icon button (three vertical dots unless another icon is given) opening a
// menu of its entries in their order: TextMenuItem and DividerMenuItem (a
// TextMenuItem whose `shown` is false is left out). A tap on an entry closes
// the menu and runs its action; a long press (or a right click) closes it and
// runs its long-press action when it has one. The button's name for a screen
// reader is `text`, else its shown entries' texts.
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

    // The entries the menu shows: all but those whose `shown` is false.
    function shownEntries() {
        const shown = [];
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].shown !== false)
                shown.push(entries[i]);
        }
        return shown;
    }

    function entryTexts() {
        const texts = [];
        for (const entry of shownEntries()) {
            if (entry.kind === "text")
                texts.push(entry.text);
        }
        return texts.join(", ");
    }

    // Builds the menu on the first open (from its own file, so that the menu
    // types load only then), fills it with the entries as they are now, then
    // shows it.
    function openMenu() {
        if (!built.menu) {
            const component = Qt.createComponent("qrc:/Trellune/CustomPopupMenuPopup.qml");
            built.menu = component.createObject(button, button.menuWidth > 0 ? { width: button.menuWidth, fitsEntries: false } : {});
        }
        built.menu.show(button.shownEntries(), button);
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

        property var menu: null
    }
}
