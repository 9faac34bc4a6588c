import QtQml

// An entry of a CustomPopupMenu: an optional icon, its text with an optional
// second line, the action a tap runs and an optional long-press action.
QtObject {
    readonly property string kind: "text"
    property string iconName: ""
    property string text: ""
    property string subtitle: ""
    // Functions, or null.
    property var action: null
    property var longPressAction: null
    // False leaves the entry out of its menu (while the screen it opens is not built, say).
    property bool shown: true
}
