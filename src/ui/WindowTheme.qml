import QtQuick
import QtQuick.Controls.Material
import Trellune

// The Material values of the application's window, which every screen
// inherits: the theme's brightness, the app bar's colour as primary, the
// scheme's primary as accent, and the background and text colours.
QtObject {
    readonly property int theme: Theme.dark ? Material.Dark : Material.Light
    readonly property color primary: Theme.appBar
    readonly property color accent: Theme.primary
    readonly property color background: Theme.background
    readonly property color foreground: Theme.onBackground
}
