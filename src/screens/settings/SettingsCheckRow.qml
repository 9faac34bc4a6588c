import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A check box row whose value the screen's state holds: a tap asks for the
// opposite (`toggleRequested`), and the box shows what the state then says.
CheckDelegate {
    id: row

    property bool value: false
    required property string title
    property string subtitle: ""

    signal toggleRequested(bool checked)

    Layout.fillWidth: true
    checked: row.value
    // The state decides; the box shows it.
    nextCheckState: () => row.checked ? Qt.Checked : Qt.Unchecked
    focusPolicy: Qt.StrongFocus
    text: row.title
    Accessible.name: row.title
    Accessible.description: row.subtitle
    onClicked: row.toggleRequested(!row.value)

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
