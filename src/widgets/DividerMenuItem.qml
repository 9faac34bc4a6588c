import QtQml

// A line between the entries of a CustomPopupMenu.
QtObject {
    readonly property string kind: "divider"
}
