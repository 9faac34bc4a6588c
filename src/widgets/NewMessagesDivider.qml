import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// Where the unread messages begin: a red line, "New Messages" in bold, a red line.
RowLayout {
    spacing: 8

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        implicitHeight: 1
        color: Theme.failedMessage
    }
    Label {
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        text: Strings.new_messages
        color: Theme.failedMessage
        font.bold: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.rightMargin: 8
        implicitHeight: 1
        color: Theme.failedMessage
    }
}
