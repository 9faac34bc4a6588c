import QtQuick
import QtQuick.Controls
import Trellune

// The menu of a console line: Copy and, on an own line, Send Again. In a
// file of its own: the console builds it on the first long press, so that
// opening the console loads no menu types.
RoundedMenu {
    id: lineMenu

    required property CommandLineWidgetState consoleState
    property string lineText
    property bool canSendAgain

    objectName: "consoleLineMenu"

    MenuItem {
        text: Strings.copy
        onTriggered: lineMenu.consoleState.copy(lineMenu.lineText)
    }
    MenuItem {
        text: Strings.send_again
        visible: lineMenu.canSendAgain
        height: visible ? implicitHeight : 0
        onTriggered: lineMenu.consoleState.sendAgain(lineMenu.lineText)
    }
}
