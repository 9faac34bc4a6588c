import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A drop-down under its label.
ColumnLayout {
    id: dropDown

    property string label: ""
    property alias model: box.model
    property alias currentIndex: box.currentIndex

    signal activated(int index)

    Layout.fillWidth: true
    spacing: 0

    Label {
        text: dropDown.label
        font.pixelSize: 12
        color: Material.accentColor
    }
    ComboBox {
        id: box

        objectName: dropDown.objectName + "Box"
        Layout.fillWidth: true
        Accessible.name: dropDown.label
        onActivated: index => dropDown.activated(index)
    }
}
