import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The date between the messages of two days: a grey line, the date in bold
// ("05 March 2025"), a grey line.
RowLayout {
    id: divider

    // The message's time, milliseconds since the epoch.
    property real milliseconds: 0

    spacing: 8

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        implicitHeight: 1
        color: Theme.grey600
    }
    Label {
        objectName: "dateLabel"
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        text: (Strings.localeName, ConversationDecorations.dateLabel(divider.milliseconds))
        color: Theme.grey600
        font.bold: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.rightMargin: 8
        implicitHeight: 1
        color: Theme.grey600
    }
}
