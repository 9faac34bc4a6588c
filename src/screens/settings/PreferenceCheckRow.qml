import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A check box row bound to a stored setting: a tap writes the opposite of
// the shown value, and the box follows what is stored.
CheckDelegate {
    id: row

    required property PreferenceSetting setting
    required property string title
    property string subtitle: ""

    signal switched

    Layout.fillWidth: true
    checked: row.setting.value === true
    // The stored value decides; the box shows it.
    nextCheckState: () => row.checked ? Qt.Checked : Qt.Unchecked
    focusPolicy: Qt.StrongFocus
    text: row.title
    Accessible.name: row.title
    Accessible.description: row.subtitle
    onClicked: {
        row.setting.value = !row.checked;
        row.switched();
    }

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
