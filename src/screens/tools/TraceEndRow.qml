import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The first or last row of a trace's result: this device, what it did and,
// for the start, the SNR of the first reception.
Pane {
    id: row

    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    // Empty for no SNR line.
    property string snrText: ""
    property real snr: 0

    padding: 16
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle

    contentItem: RowLayout {
        spacing: 16

        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.primary

            Icon {
                anchors.centerIn: parent
                name: row.iconName
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: row.subtitle
                color: Material.hintTextColor
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            RowLayout {
                visible: row.snrText.length > 0
                spacing: 4

                Icon {
                    name: "arrow_downward"
                    size: 16
                    color: Material.hintTextColor
                }
                Label {
                    text: row.snrText
                    color: Material.hintTextColor
                    font.pixelSize: 12
                }
            }
        }
        SnrSignalBar {
            visible: row.snrText.length > 0
            snr: row.snr
            showLabel: false
        }
    }
}
