import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// A plain page with the application's name, which the window tests push as
// a stand-in screen.
Page {
    title: Strings.trellune

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: Strings.trellune
            font.pixelSize: 22
        }
    }
}
