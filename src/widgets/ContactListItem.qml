pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A row of the contacts tab: the contact's avatar (with the favourite mark),
// its name, when the radio last updated it and how far it is, optionally its
// short key, then the unread badge (chat users and room servers only) and the
// trailing view it is given.
ItemDelegate {
    id: row

    // The Contact row.
    property var contact
    property Item trailing: null
    property bool showShortKey: false
    property bool unreadIndicatorEnabled: true
    property bool selected: false
    property int unreadCount: 0
    // Functions, or null.
    property var tapAction: null
    property var longPressAction: null

    readonly property alias title: itemState.title
    readonly property alias badge: itemState.badge

    function run(action) {
        if (typeof action === "function")
            action();
    }

    ContactListItemState {
        id: itemState

        contact: row.contact
        unreadCount: row.unreadCount
        unreadIndicatorEnabled: row.unreadIndicatorEnabled
    }

    padding: 12
    Accessible.name: itemState.title
    Accessible.description: itemState.subtitle
    Accessible.onPressAction: run(tapAction)
    onClicked: run(tapAction)
    onPressAndHold: run(longPressAction)

    RightClickHandler {
        onRightClicked: row.run(row.longPressAction)
    }

    background: Rectangle {
        color: row.selected ? Theme.primary : row.down ? Theme.onSurface : "transparent"
        opacity: row.selected ? 0.15 : 0.08
    }

    contentItem: RowLayout {
        spacing: 12

        GradientAvatar {
            objectName: "contactAvatar"
            contactType: itemState.type
            name: itemState.title
            shadow: true
            favourite: itemState.favourite
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: itemState.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
            }
            RowLayout {
                spacing: 4

                Icon {
                    name: "sensors"
                    size: 14
                    color: Material.hintTextColor
                }
                Label {
                    objectName: "contactSubtitle"
                    Layout.fillWidth: true
                    text: itemState.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Material.hintTextColor
                }
            }
            Label {
                objectName: "shortKey"
                Layout.fillWidth: true
                visible: row.showShortKey
                text: itemState.shortKey
                textFormat: Text.PlainText
                font.family: "monospace"
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Material.hintTextColor
            }
        }
        BadgeLabel {
            objectName: "unreadBadge"
            visible: itemState.badge.length > 0
            text: itemState.badge
        }
        Item {
            implicitWidth: row.trailing ? row.trailing.implicitWidth : 0
            implicitHeight: row.trailing ? row.trailing.implicitHeight : 0
            visible: row.trailing !== null
            children: row.trailing ? [row.trailing] : []
        }
    }
}
