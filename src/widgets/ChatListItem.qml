pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A row of the chats tab: the avatar it is given, the title (in italics when
// asked) with the time of the latest message, redrawn every 30 s, and the
// preview of that message on one line. Unread messages make the texts bold
// and show a badge after the preview, or after the time while previews are
// off. In selection mode a check box ends the row and runs the tap action.
ItemDelegate {
    id: row

    property Item avatar: null
    property string title: ""
    property bool italicTitle: false
    property string preview: ""
    property bool sentBySelf: false
    // Milliseconds since the epoch.
    property double time: 0
    property int unreadCount: 0
    property color badgeColour: Theme.failure
    property bool showPreviews: true
    property bool selectionMode: false
    property bool selected: false
    // Functions, or null.
    property var tapAction: null
    property var longPressAction: null

    readonly property bool unread: unreadCount > 0
    readonly property string previewText: ListItemPresentation.chatPreview(preview, sentBySelf)
    readonly property string badgeLine: ListItemPresentation.chatBadgeLine(unreadCount, showPreviews)

    // The check box is built only in selection mode: a list builds a screen
    // of rows at once when chats move into view, and a hidden box costs as
    // much as a shown one.
    property Item selectionBox: null
    readonly property Component selectionBoxKind: Component {
        CheckBox {
            objectName: "selectionBox"
            // The owner changes the selection: the box only shows it.
            checkable: false
            checked: row.selected
            padding: 0
            Accessible.name: row.title
            onClicked: row.run(row.tapAction)
        }
    }
    function updateSelectionBox() {
        if (row.selectionMode && !row.selectionBox) {
            row.selectionBox = row.selectionBoxKind.createObject(row);
        } else if (!row.selectionMode && row.selectionBox) {
            row.selectionBox.destroy();
            row.selectionBox = null;
        }
    }
    onSelectionModeChanged: updateSelectionBox()
    Component.onCompleted: updateSelectionBox()

    function run(action) {
        if (typeof action === "function")
            action();
    }

    padding: 12
    Accessible.name: title
    Accessible.description: showPreviews ? row.previewText : ""
    Accessible.onPressAction: run(tapAction)
    onClicked: run(tapAction)
    onPressAndHold: run(longPressAction)

    RightClickHandler {
        onRightClicked: row.run(row.longPressAction)
    }

    background: Rectangle {
        // A selected row is tinted with the primary colour.
        color: row.selected ? Theme.primary : row.down ? Theme.onSurface : "transparent"
        opacity: row.selected ? 0.15 : 0.08
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            implicitWidth: row.avatar ? row.avatar.implicitWidth : 0
            implicitHeight: row.avatar ? row.avatar.implicitHeight : 0
            children: row.avatar ? [row.avatar] : []
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                spacing: 8

                Label {
                    objectName: "chatTitle"
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.italic: row.italicTitle
                    font.bold: row.unread
                    font.pixelSize: 16
                }
                AutoUpdateWidget {
                    objectName: "chatTime"
                    period: 30000
                    builder: Component {
                        Label {
                            text: ListItemPresentation.chatTime(row.time)
                            font.bold: row.unread
                            color: row.unread ? Material.foreground : Material.hintTextColor
                        }
                    }
                }
                BadgeLabel {
                    objectName: "titleBadge"
                    visible: row.badgeLine === "title"
                    text: ListItemPresentation.unreadBadge(row.unreadCount)
                    colour: row.badgeColour
                }
            }
            RowLayout {
                visible: row.showPreviews
                spacing: 8

                Label {
                    objectName: "chatPreview"
                    Layout.fillWidth: true
                    text: row.previewText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: row.unread
                    color: row.unread ? Material.foreground : Material.hintTextColor
                }
                BadgeLabel {
                    objectName: "previewBadge"
                    visible: row.badgeLine === "preview"
                    text: ListItemPresentation.unreadBadge(row.unreadCount)
                    colour: row.badgeColour
                }
            }
        }
        Item {
            implicitWidth: row.selectionBox ? row.selectionBox.implicitWidth : 0
            implicitHeight: row.selectionBox ? row.selectionBox.implicitHeight : 0
            visible: row.selectionBox !== null
            children: row.selectionBox ? [row.selectionBox] : []
        }
    }
}
