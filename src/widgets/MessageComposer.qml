pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The input area at the bottom of a conversation: the favourite quick
// messages, the attach menu, the text field with its @-mention suggestions,
// the send button and the byte counter. The conversation owns the budget and
// the send action: it reads `text` when `send` is emitted.
ColumnLayout {
    id: composer

    property bool isSending: false
    property alias isMentionsEnabled: composerState.isMentionsEnabled
    property alias maxBytes: composerState.maxBytes
    property alias mentionNames: composerState.mentionNames
    property alias text: composerState.text
    readonly property MessageComposerState controller: composerState
    // The attach and send icons: near-black slate on the light input row.
    readonly property color iconColour: Theme.dark ? Material.foreground : "#1F2937"

    // The send button was pressed, or Enter in the field.
    signal send
    // A long press began on the send button, at this point of the composer.
    signal sendLongPress(point position)
    // The text changed, typed or set by the composer.
    signal edited

    spacing: 0

    function focusField() {
        field.forceActiveFocus();
    }

    MessageComposerState {
        id: composerState

        onSendRequested: {
            if (!composer.isSending)
                composer.send();
        }
        onEdited: composer.edited()
        onFocusRequested: field.forceActiveFocus()
        onTextSet: {
            const position = composerState.cursorPosition;
            if (field.text !== composerState.text)
                field.text = composerState.text;
            field.cursorPosition = Math.max(0, Math.min(position, field.length));
        }
    }

    Component {
        id: attachEntry

        TextMenuItem {}
    }

    Component.onCompleted: {
        field.text = composerState.text;
        composerState.start();
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        visible: composerState.hasFavourites
        spacing: 4

        QuickMessageChip {
            objectName: "quickMessagesChip"
            iconName: "quickreply"
            label: Strings.quick_messages
            onTapped: composerState.openQuickMessages()
        }
        ListView {
            objectName: "favouriteChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            model: composerState.favourites

            delegate: QuickMessageChip {
                required property string text
                required property int index

                label: text
                onTapped: composerState.selectFavourite(index)
            }
        }
    }

    Rectangle {
        id: inputRow

        Layout.fillWidth: true
        implicitHeight: inputLayout.implicitHeight + 8
        radius: 24
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Theme.grey300

        RowLayout {
            id: inputLayout

            anchors.fill: parent
            anchors.margins: 4
            spacing: 0

            CustomPopupMenu {
                id: attachButton

                objectName: "attachButton"
                Layout.alignment: Qt.AlignBottom
                iconName: "add_circle_outline"
                iconColor: composer.iconColour
                text: Strings.share

                // Wide enough for the longest entry.
                menuWidth: 300

                Component.onCompleted: {
                    const entries = [];
                    for (const entry of composerState.attachMenu) {
                        const action = entry.action;
                        entries.push(attachEntry.createObject(attachButton, {
                            iconName: entry.icon,
                            text: entry.title,
                            action: () => composerState.attach(action)
                        }));
                    }
                    attachButton.entries = entries;
                }
            }

            ScrollView {
                id: fieldScroll

                Layout.fillWidth: true
                Layout.maximumHeight: 150
                Layout.preferredHeight: Math.min(150, field.implicitHeight)
                Layout.alignment: Qt.AlignVCenter

                TextArea {
                    id: field

                    objectName: "messageField"
                    placeholderText: Strings.send_a_message_hint
                    wrapMode: TextEdit.Wrap
                    background: null
                    topPadding: 8
                    bottomPadding: 8
                    Accessible.name: placeholderText
                    onTextChanged: composerState.fieldEdited(text, cursorPosition)
                    onCursorPositionChanged: composerState.cursorPosition = cursorPosition
                    Keys.onPressed: event => {
                        event.accepted = composerState.handleKeyPress(event.key, event.modifiers, event.isAutoRepeat,
                                                                      field.selectionStart, field.selectionEnd);
                    }
                }
            }

            ProgressActionButtonWidget {
                id: sendButton

                objectName: "sendButton"
                Layout.alignment: Qt.AlignBottom
                iconName: "send"
                Material.foreground: composer.iconColour
                text: Strings.send_a_message
                enabled: !composer.isSending
                onActivated: composer.send()
                onLongPressStarted: composer.sendLongPress(sendButton.mapToItem(composer, sendButton.width / 2,
                                                                                sendButton.height / 2))
            }
        }

        // The names that match the "@" before the cursor, above the field.
        Pane {
            objectName: "mentionSuggestions"
            x: 0
            y: -height - 4
            width: parent.width
            height: Math.min(500, suggestionList.contentHeight + topPadding + bottomPadding)
            visible: composerState.mentionSuggestions.length > 0
            padding: 4
            Material.elevation: 4

            ListView {
                id: suggestionList

                objectName: "mentionList"
                anchors.fill: parent
                clip: true
                model: composerState.mentionSuggestions

                delegate: ItemDelegate {
                    id: suggestion

                    required property string modelData

                    width: ListView.view.width
                    text: modelData
                    Accessible.name: modelData
                    onClicked: {
                        composerState.chooseMention(modelData);
                        field.forceActiveFocus();
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        ContactAvatar {
                            // Drawn only: the row takes the tap.
                            enabled: false
                            contactType: 1
                            name: suggestion.modelData
                            radius: 16
                            initialsFontSize: 13
                        }
                        Label {
                            Layout.fillWidth: true
                            text: suggestion.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    Label {
        objectName: "byteCounter"
        Layout.alignment: Qt.AlignRight
        Layout.rightMargin: 8
        Layout.topMargin: 2
        text: composerState.counterText
        color: composerState.isOverBudget ? Theme.failure : Material.hintTextColor
        font.pixelSize: 12
    }
}
