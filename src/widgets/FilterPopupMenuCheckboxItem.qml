import QtQml

// A switch of a FilterPopupMenu, drawn as a box or, round, as a circle.
QtObject {
    readonly property string kind: "checkbox"
    property string label: ""
    property bool checked: false
    property bool round: false
    // A function, or null.
    property var action: null
}
