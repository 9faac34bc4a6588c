import QtQml

// A caption among the entries of a FilterPopupMenu; choosing it only closes the menu.
QtObject {
    readonly property string kind: "label"
    property string text: ""
    // A function, or null.
    property var action: null
}
