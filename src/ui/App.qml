import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: root

    width: 1024
    height: 720
    visible: true
    title: "Trellune"

    Material.theme: Material.System
    Material.accent: "#1F2937"

    Label {
        anchors.centerIn: parent
        text: "Trellune"
        font.pixelSize: 28
    }
}
