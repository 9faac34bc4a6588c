import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The home screen until the conversations come: the application's name.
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
