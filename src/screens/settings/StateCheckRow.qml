import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A check box row over a value the screen's state holds: the box shows
// `value`, and a tap asks for the opposite through `toggled`.
CheckDelegate {
    id: row

    required property string title
    property string subtitle: ""
    property bool value: false

    signal toggled(bool value)

    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    checked: row.value
    // The state decides; the box shows it.
    nextCheckState: () => row.checked ? Qt.Checked : Qt.Unchecked
    text: row.title
    Accessible.name: row.title
    Accessible.description: row.subtitle
    onClicked: row.toggled(!row.value)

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
