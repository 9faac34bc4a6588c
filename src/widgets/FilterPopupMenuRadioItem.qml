import QtQml

// A choice of a FilterPopupMenu: chosen while its value equals the chosen value.
QtObject {
    readonly property string kind: "radio"
    property string label: ""
    property var value
    property var groupValue
    readonly property bool checked: value === groupValue
    // A function, or null.
    property var action: null
}
