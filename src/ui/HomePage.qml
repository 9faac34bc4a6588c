import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The home screen until the conversations come: the application's name and
// the way to connect a radio.
Page {
    title: Strings.trellune

    ConnectScreenState {
        id: connectScreen
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: Strings.trellune
            font.pixelSize: 22
        }
    }

    ProgressButton {
        objectName: "connectButton"
        anchors.centerIn: parent
        width: 200
        label: Strings.connect
        onClicked: connectScreen.openScreen()
    }
}
