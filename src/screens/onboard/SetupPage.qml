import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A page of the setup: its content in a centred column no wider than 300
// pixels, scrollable, with 16 pixels around it.
Flickable {
    id: page

    default property alias content: column.data

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 32)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column

        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(16, (page.height - implicitHeight) / 2)
        width: Math.min(page.width - 32, 300)
        spacing: 16
    }
}
