import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A search field with a search icon, a clear button while it holds text (or
// always, with alwaysShowClear) and an optional filter menu at its end.
// searchChanged reports every change of the text; the owner's controller
// clears it from outside once the bar has started.
Item {
    id: bar

    // The field's label; "Search" when empty.
    property string label: ""
    required property CustomSearchBarController controller
    property Item filterMenu: null
    property bool autofocus: false
    property bool alwaysShowClear: false
    readonly property string text: barState.text

    signal searchChanged(string text)
    signal cleared

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    CustomSearchBarState {
        id: barState

        onFieldCleared: field.clear()
        onSearchChanged: text => bar.searchChanged(text)
        onCleared: bar.cleared()
    }

    RowLayout {
        id: row

        anchors.fill: parent
        spacing: 0

        TextField {
            id: field

            objectName: "searchField"
            Layout.fillWidth: true
            leftPadding: 44
            placeholderText: bar.label.length > 0 ? bar.label : Strings.search
            Accessible.name: placeholderText
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeyDone
            onTextEdited: barState.edit(text)

            Icon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                color: Material.hintTextColor
            }
        }
        ToolButton {
            objectName: "clearButton"
            visible: barState.text.length > 0 || bar.alwaysShowClear
            text: Strings.clear
            Accessible.name: text
            Accessible.onPressAction: barState.onClearSearch()
            contentItem: Icon {
                name: "close"
            }
            onClicked: barState.onClearSearch()
        }
        Item {
            objectName: "filterSlot"
            visible: bar.filterMenu !== null
            implicitWidth: bar.filterMenu ? bar.filterMenu.implicitWidth : 0
            implicitHeight: bar.filterMenu ? bar.filterMenu.implicitHeight : 0
            children: bar.filterMenu ? [bar.filterMenu] : []
        }
    }

    // The focus, once the first frame is drawn.
    Timer {
        interval: 0
        running: bar.autofocus
        onTriggered: field.forceActiveFocus()
    }

    Component.onCompleted: barState.start(bar.controller)
}
