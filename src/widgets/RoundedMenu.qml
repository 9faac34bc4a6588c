pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Trellune

// A popup menu in the theme's shape: Material's menu with the theme's
// rounded corners. Every menu of the program is one of these.
Menu {
    id: menu

    // Widens the menu to its widest entry, within the window of `owner`.
    function fitToEntries(owner: Item) {
        let widest = 0;
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth);
        const fitted = Math.max(menu.implicitWidth, widest + menu.leftPadding + menu.rightPadding);
        menu.width = owner.Window.window ? Math.min(fitted, owner.Window.window.width) : fitted;
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: menu.Material.menuItemHeight
        radius: Theme.menuRadius
        color: menu.Material.dialogColor
        layer.enabled: menu.Material.elevation > 0
        layer.effect: ElevationEffect {
            elevation: menu.Material.elevation
        }
    }
}
