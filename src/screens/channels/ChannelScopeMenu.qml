pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// The scope popup of a channel conversation: its entries, the chosen one
// checked; a triggered entry is announced by its index. In a file of its own:
// the conversation builds it when the title is first tapped, so that opening
// a conversation loads no menu types.
RoundedMenu {
    id: scopeMenu

    property var entries: []

    signal entryChosen(int index)

    objectName: "scopeMenu"

    Repeater {
        model: scopeMenu.entries

        MenuItem {
            required property var modelData
            required property int index

            text: modelData.secondLine ? modelData.label + " · " + modelData.secondLine : modelData.label
            checkable: modelData.checkable
            checked: modelData.checked
            Accessible.name: modelData.label
            onTriggered: scopeMenu.entryChosen(index)
        }
    }
}
