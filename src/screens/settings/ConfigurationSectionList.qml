pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The sections of a configuration, one check box each with its summary,
// under an information line and the Select All and Deselect All buttons.
Flickable {
    id: list

    property string infoText: ""
    // Maps of section, title, subtitle and checked.
    property var rows: []

    signal toggled(int section, bool checked)
    signal selectAllClicked
    signal deselectAllClicked

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: list.width - 32
        spacing: 8

        InfoTextWidget {
            objectName: "infoText"
            Layout.fillWidth: true
            text: list.infoText
        }
        RowLayout {
            spacing: 4

            Button {
                objectName: "selectAllButton"
                flat: true
                text: Strings.select_all
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: list.selectAllClicked()
            }
            Button {
                objectName: "deselectAllButton"
                flat: true
                text: Strings.deselect_all
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: list.deselectAllClicked()
            }
        }
        Repeater {
            model: list.rows

            CheckDelegate {
                id: row

                required property var modelData

                objectName: "sectionRow"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                checked: row.modelData.checked
                // The state decides; the box shows it.
                nextCheckState: () => row.checked ? Qt.Checked : Qt.Unchecked
                text: row.modelData.title
                Accessible.name: row.modelData.title
                Accessible.description: row.modelData.subtitle
                onClicked: list.toggled(row.modelData.section, !row.checked)

                contentItem: ColumnLayout {
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        Layout.rightMargin: row.indicator.width + 8
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.rightMargin: row.indicator.width + 8
                        visible: text.length > 0
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Material.hintTextColor
                    }
                }
            }
        }
    }
}
