pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A console for the command line of the connected radio: its history in
// white on black, commands after "> " in bold, and the input with its send
// button below. A long press or a right click on a line opens its menu.
Rectangle {
    id: panel

    readonly property LocalCommandLineWidgetState controller: panelState

    color: "black"

    // Animates the list to its end once the new lines are laid out.
    function scrollToBottom() {
        scrollTimer.restart();
    }

    function openLineMenu(row, item, x, y) {
        const actions = panelState.lineActions(row);
        if (actions.length === 0)
            return;
        // A long press would give a light haptic impulse where the platform has one.
        lineMenu.row = row;
        lineMenu.actions = actions;
        lineMenu.popup(item, x, y);
    }

    LocalCommandLineWidgetState {
        id: panelState

        onLinesReplaced: panel.scrollToBottom()
    }

    Component.onCompleted: panelState.start()

    Timer {
        id: scrollTimer

        interval: 0
        onTriggered: {
            scrollAnimation.to = Math.max(lineList.originY, lineList.originY + lineList.contentHeight - lineList.height);
            scrollAnimation.restart();
        }
    }

    NumberAnimation {
        id: scrollAnimation

        target: lineList
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ListView {
            id: lineList

            objectName: "commandLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: panelState.lines
            Accessible.role: Accessible.List
            Accessible.name: Strings.command_line

            delegate: Item {
                id: line

                required property int index
                required property string text
                required property bool isOutgoing

                width: ListView.view.width
                implicitHeight: lineLabel.implicitHeight
                Accessible.role: Accessible.ListItem
                Accessible.name: lineLabel.text

                Label {
                    id: lineLabel

                    anchors.fill: parent
                    // Plain text: the radio's replies are never read as
                    // markup; a command's bold comes from its font.
                    text: line.isOutgoing ? "> " + line.text : line.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: "monospace"
                    font.bold: line.isOutgoing
                }

                MouseArea {
                    anchors.fill: parent
                    onPressAndHold: mouse => panel.openLineMenu(line.index, line, mouse.x, mouse.y)
                }
                RightClickHandler {
                    id: rightClick

                    onRightClicked: panel.openLineMenu(line.index, line, rightClick.mouseX, rightClick.mouseY)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            TextField {
                id: input

                objectName: "commandInput"
                Layout.fillWidth: true
                Layout.maximumHeight: 150
                text: panelState.input
                placeholderText: Strings.send_a_command
                placeholderTextColor: Theme.grey600
                color: "white"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.name: placeholderText
                onTextEdited: panelState.input = text
                onAccepted: panelState.sendCommandMessage()
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: input.activeFocus ? 2 : 1
                    border.color: input.activeFocus ? Theme.primary : Theme.grey600
                }
            }
            ProgressActionButtonWidget {
                objectName: "commandSendButton"
                iconName: "send"
                text: Strings.send_a_command
                Material.foreground: "white"
                onActivated: panelState.sendCommandMessage()
            }
        }
    }

    RoundedMenu {
        id: lineMenu

        property int row: -1
        property var actions: []

        objectName: "lineMenu"

        MenuItem {
            objectName: "copyLine"
            text: Strings.copy
            Accessible.name: text
            onTriggered: panelState.runLineAction(lineMenu.row, "copy")
        }
        MenuItem {
            objectName: "sendLineAgain"
            text: Strings.send_again
            Accessible.name: text
            visible: lineMenu.actions.indexOf("send_again") >= 0
            height: visible ? implicitHeight : 0
            onTriggered: panelState.runLineAction(lineMenu.row, "send_again")
        }
    }
}
