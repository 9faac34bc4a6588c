import QtQml

// A line between the entries of a CustomPopupMenu.
QtObject {
    readonly property string kind: "divider"
    // False leaves the line out of its menu.
    property bool shown: true
}
