import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One choice of a group whose value the screen's state holds: selected when
// the group's value is this row's, and a tap asks for it (`chosen`).
RadioDelegate {
    id: row

    required property string title
    property string subtitle: ""
    property bool selected: false

    signal chosen

    Layout.fillWidth: true
    // The state decides; a tap only asks, and the button shows the answer.
    checkable: false
    autoExclusive: false
    checked: row.selected
    focusPolicy: Qt.StrongFocus
    text: row.title
    Accessible.name: row.title
    Accessible.description: row.subtitle
    onClicked: row.chosen()

    contentItem: ColumnLayout {
        spacing: 2

        Label {
            Layout.fillWidth: true
            Layout.rightMargin: row.indicator.width + 8
            text: row.title
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.rightMargin: row.indicator.width + 8
            visible: row.subtitle.length > 0
            text: row.subtitle
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Material.hintTextColor
        }
    }
}
