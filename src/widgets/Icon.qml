import QtQuick
import QtQuick.Controls.Material
import Trellune

// One icon of the Material set, drawn by its name ("sensors", "lock") from
// the icon font at `size` pixels. Without the font it keeps its size and
// draws nothing.
Item {
    id: icon

    property string name: ""
    property real size: 24
    property color color: Material.foreground
    readonly property alias glyphWidth: glyph.contentWidth

    implicitWidth: size
    implicitHeight: size

    Text {
        id: glyph

        anchors.centerIn: parent
        color: icon.color
        textFormat: Text.PlainText
        font.family: IconFont.family
        font.pixelSize: icon.size
        text: IconFont.available ? icon.name : ""
    }
}
