import QtQuick
import QtQuick.Controls.Material
import Trellune

// One icon of the Material set, drawn by its name ("sensors", "lock") from
// the icon font at `size` pixels. Without the font it keeps its size and
// draws nothing. With `family` set (IconFont.brandFamily) `name` is that
// font's glyph instead.
Item {
    id: icon

    property string name: ""
    property string family: ""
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
        font.family: icon.family.length > 0 ? icon.family : IconFont.family
        font.pixelSize: icon.size
        text: IconFont.available || icon.family.length > 0 ? icon.name : ""
    }
}
