import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// "Remember Password?" with its check box; a tap anywhere on the row toggles it.
ItemDelegate {
    id: row

    property bool remembered: false

    signal changeRequested(bool remember)

    objectName: "rememberPasswordRow"
    text: Strings.remember_password
    Accessible.name: text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: remembered
    Accessible.onPressAction: clicked()
    onClicked: row.changeRequested(!row.remembered)

    contentItem: RowLayout {
        CheckBox {
            objectName: "rememberPasswordBox"
            checked: row.remembered
            text: Strings.remember_password
            Accessible.name: text
            onToggled: row.changeRequested(checked)
        }
    }
}
