import QtQuick
import Trellune

// Its content, where a tap that no inner control takes moves the keyboard
// focus away from any text field.
Item {
    id: wrapper

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    MouseArea {
        objectName: "dismissArea"
        anchors.fill: parent
        // Only takes the focus away: nothing for a screen reader to press.
        Accessible.ignored: true
        onClicked: FocusUtil.dismissKeyboard(wrapper)
    }
    Item {
        id: holder

        anchors.fill: parent
    }
}
