import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A read-only "Region Scope" field: a tap asks for a region, the clear
// button (shown while it holds a scope) empties it.
RowLayout {
    id: field

    property string scope: ""

    signal selectRequested
    signal clearRequested

    spacing: 0

    TextField {
        objectName: "regionScopeField"
        Layout.fillWidth: true
        readOnly: true
        text: field.scope
        placeholderText: Strings.region_scope
        Accessible.name: Strings.region_scope
        Accessible.role: Accessible.Button
        Accessible.onPressAction: field.selectRequested()
        Keys.onSpacePressed: field.selectRequested()

        TapHandler {
            onTapped: field.selectRequested()
        }
    }
    ToolButton {
        objectName: "clearRegionScopeButton"
        visible: field.scope.length > 0
        text: Strings.clear
        Accessible.name: Strings.clear
        contentItem: Icon {
            name: "clear"
        }
        onClicked: field.clearRequested()
    }
}
