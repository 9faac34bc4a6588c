pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The console of a remote node: its command-line lines, oldest at the top,
// white on black, own lines after "> " in bold; a long press or right click
// offers Copy and, on an own line, Send Again (a menu built on first use).
// Below it the input and the send button.
ColumnLayout {
    id: commandLine

    property string publicKeyHex
    property int contactType: 2
    property CommandLineController controller: null

    spacing: 8

    CommandLineWidgetState {
        id: consoleState
    }

    Component.onCompleted: consoleState.open(publicKeyHex, contactType, controller)

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: "black"

        ListView {
            id: lines

            // The lines' menu, built on the first long press from its own file.
            property var builtMenu: null

            function lineMenu() {
                if (!builtMenu)
                    builtMenu = Qt.createComponent("qrc:/Trellune/ConsoleLineMenu.qml").createObject(lines, {
                        "consoleState": consoleState
                    });
                return builtMenu;
            }

            objectName: "consoleLines"
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            Accessible.role: Accessible.List
            Accessible.name: Strings.command_line
            // The model is newest first: drawn from the bottom up, the newest
            // line sits at the end, where the list rests.
            verticalLayoutDirection: ListView.BottomToTop
            model: consoleState.history

            delegate: Item {
                id: line

                required property string text
                required property bool isOwn
                required property bool canSendAgain

                function openMenu() {
                    const menu = lines.lineMenu();
                    menu.lineText = line.text;
                    menu.canSendAgain = line.canSendAgain;
                    menu.popup();
                }

                objectName: "consoleLine"
                width: ListView.view.width
                implicitHeight: lineLabel.implicitHeight
                // The row is what a screen reader reads and acts on: its text
                // once, and its press opens what a long press opens.
                Accessible.role: Accessible.ListItem
                Accessible.name: lineLabel.text
                Accessible.onPressAction: line.openMenu()

                Label {
                    id: lineLabel

                    width: parent.width
                    text: line.isOwn ? "> " + line.text : line.text
                    textFormat: Text.PlainText
                    color: "white"
                    font.bold: line.isOwn
                    font.family: "monospace"
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
                TapHandler {
                    onLongPressed: line.openMenu()
                }
                RightClickHandler {
                    anchors.fill: parent
                    onRightClicked: line.openMenu()
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8

        ScrollView {
            Layout.fillWidth: true
            Layout.maximumHeight: 150

            TextArea {
                id: input

                objectName: "consoleInput"
                placeholderText: Strings.send_a_command
                Accessible.name: Strings.send_a_command
                text: consoleState.input
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextChanged: consoleState.input = text
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier) {
                        event.accepted = false;
                        return;
                    }
                    consoleState.send();
                }
                Keys.onEnterPressed: consoleState.send()
            }
        }
        ProgressActionButtonWidget {
            objectName: "consoleSendButton"
            iconName: "send"
            text: Strings.send_a_command
            onActivated: consoleState.send()
        }
    }
}
