pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The app-bar menu of a management screen: the selected tab's entries
// ({"action", "text", "checkable", "checked"}); hidden when it has none.
ToolButton {
    id: button

    required property ManagementScreenState screenState

    objectName: "managementMenuButton"
    visible: screenState.menuEntries.length > 0
    text: screenState.menuName
    Accessible.name: text
    Accessible.onPressAction: clicked()
    contentItem: Icon {
        name: "more_vert"
        color: Theme.onAppBar
    }
    onClicked: menu.popup()

    RoundedMenu {
        id: menu

        objectName: "managementMenu"

        Instantiator {
            model: button.screenState.menuEntries
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)

            MenuItem {
                required property var modelData

                text: modelData.text
                checkable: modelData.checkable
                checked: modelData.checked
                Accessible.name: text
                onTriggered: button.screenState.triggerMenu(modelData.action)
            }
        }
    }
}
