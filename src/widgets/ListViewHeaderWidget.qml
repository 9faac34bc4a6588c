import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The heading of a list: the title and below it the subtitle in its colour,
// left-aligned, with the margin around them.
Column {
    id: header

    property string title: ""
    property string subtitle: ""
    property color subtitleColor: Material.hintTextColor
    property real margin: 16

    padding: margin
    spacing: 2

    Label {
        width: header.width - 2 * header.margin
        text: header.title
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 16
        wrapMode: Text.Wrap
    }
    Label {
        width: header.width - 2 * header.margin
        visible: header.subtitle.length > 0
        text: header.subtitle
        textFormat: Text.PlainText
        color: header.subtitleColor
        wrapMode: Text.Wrap
    }
}
