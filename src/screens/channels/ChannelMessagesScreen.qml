pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The conversation of one channel, the newest message at the bottom. Older
// messages are read as the list is scrolled up to its oldest loaded one.
Page {
    id: screen

    // The screen's argument: the channel's slot on the radio.
    property int channelIdx: -1
    // The state, for tests.
    readonly property alias conversation: screenState

    // The screen's name for a screen reader.
    title: screenState.channelName !== "" ? screenState.channelName : Strings.channel_messages

    ChannelMessagesScreenState {
        id: screenState

        onPositionRequested: (index, atTop) => {
            messageList.positionViewAtIndex(index, atTop ? ListView.End : ListView.Center);
        }
        onScrollToBottomRequested: scrollAnimation.start()
        onComposerFocusRequested: composerField.forceActiveFocus()
        onScopePopupReady: entries => {
            scopeMenu.entries = entries;
            scopeMenu.popup(titleArea, 0, titleArea.height);
        }
    }

    Component.onCompleted: screenState.open(channelIdx)

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 4

            ToolButton {
                objectName: "backButton"
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                text: Strings.dismiss
                                Accessible.name: Strings.dismiss
                onClicked: screenState.goBack()
            }
            Rectangle {
                width: 36
                height: 36
                radius: 18
                color: Theme.primary
                Icon {
                    anchors.centerIn: parent
                    name: screenState.channelIcon
                    color: "white"
                    size: 20
                }
            }
            ColumnLayout {
                id: titleArea

                objectName: "titleArea"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: screenState.channelName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    Accessible.name: text
                }
                Label {
                    objectName: "scopeLine"
                    Layout.fillWidth: true
                    text: (screenState.showsRegionLine ? "↱ " : "") + screenState.scopeLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    opacity: 0.8
                    Accessible.name: screenState.scopeLine
                }
                // Tapped, the title opens the scope popup.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: screenState.scopeLine
                Accessible.onPressAction: screenState.openScopePopup()
                Keys.onSpacePressed: screenState.openScopePopup()

                TapHandler {
                    onTapped: screenState.openScopePopup()
                }
            }
            ToolButton {
                objectName: "menuButton"
                contentItem: Icon {
                    name: "more_vert"
                    color: Theme.onAppBar
                }
                text: Strings.settings
                                Accessible.name: Strings.settings
                onClicked: channelMenu.open()

                Menu {
                    id: channelMenu

                    MenuItem {
                        text: Strings.search
                        onTriggered: screenState.startSearch()
                    }
                    MenuItem {
                        text: Strings.share
                        onTriggered: screenState.openShare()
                    }
                    MenuItem {
                        text: Strings.notifications + " · " + screenState.notificationSettingText
                        Accessible.name: Strings.notifications
                        onTriggered: screenState.openNotificationSettings()
                    }
                    MenuItem {
                        text: Strings.set_region_scope
                        onTriggered: screenState.selectRegionScope()
                    }
                    MenuItem {
                        text: Strings.channel_settings
                        onTriggered: screenState.openChannelSettings()
                    }
                }
            }
        }
    }

    Menu {
        id: scopeMenu

        objectName: "scopeMenu"
        property var entries: []

        Repeater {
            model: scopeMenu.entries

            MenuItem {
                required property var modelData
                required property int index

                text: modelData.secondLine ? modelData.label + " · " + modelData.secondLine : modelData.label
                checkable: modelData.checkable
                checked: modelData.checked
                Accessible.name: modelData.label
                onTriggered: screenState.chooseScopeEntry(index)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "regionBanner"
            Layout.fillWidth: true
            visible: screenState.showsRegionBanner
            text: Strings.only_repeaters_allowing_region_will_forward
            closeAction: () => screenState.dismissRegionBanner()
        }

        MiniInfoBannerWidget {
            Layout.fillWidth: true
            visible: screenState.searching
            text: Strings.tap_a_message_to_jump_to_conversation
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: screenState.searching

            TextField {
                id: searchField

                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: screenState.searchLabel
                Accessible.name: screenState.searchLabel
                onTextEdited: screenState.searchQuery = text
                onVisibleChanged: {
                    if (visible) {
                        text = "";
                        forceActiveFocus();
                    }
                }
            }
            ToolButton {
                contentItem: Icon {
                    name: "close"
                    color: Theme.onBackground
                }
                text: Strings.clear_search
                                Accessible.name: Strings.clear_search
                onClicked: screenState.clearSearch()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: messageList

                objectName: "messageList"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                spacing: 6
                // Row 0 is the newest message: it sits at the bottom, and the
                // view asks for older rows when it reaches the top.
                verticalLayoutDirection: ListView.BottomToTop
                model: screenState.searching ? screenState.searchResults : screenState.messages
                reuseItems: true
                Accessible.role: Accessible.List
                Accessible.name: screenState.channelName

                // Distance from the newest message.
                onContentYChanged: screenState.setScrollOffset(Math.max(0, originY + contentHeight - height - contentY))

                NumberAnimation {
                    id: scrollAnimation

                    target: messageList
                    property: "contentY"
                    to: messageList.originY + messageList.contentHeight - messageList.height
                    duration: 500
                    easing.type: Easing.OutCubic
                }

                delegate: ColumnLayout {
                    id: row

                    required property int index
                    required property var messageId
                    required property string text
                    required property var timestamp
                    required property bool isOutgoing
                    required property string senderName
                    required property var repeatsHeardCount
                    required property bool showDateDivider

                    width: ListView.view.width
                    spacing: 4
                    Accessible.role: Accessible.ListItem
                    Accessible.name: text

                    Label {
                        objectName: "newMessagesDivider"
                        Layout.fillWidth: true
                        visible: !screenState.searching && Number(row.messageId) === screenState.oldestUnreadMessageId
                        horizontalAlignment: Text.AlignHCenter
                        text: Strings.new_messages
                        color: Theme.primary
                        font.bold: true
                    }
                    Label {
                        objectName: "dateDivider"
                        Layout.fillWidth: true
                        visible: row.showDateDivider
                        horizontalAlignment: Text.AlignHCenter
                        text: new Date(Number(row.timestamp)).toLocaleDateString(Qt.locale(), Locale.LongFormat)
                        opacity: 0.7
                        font.pixelSize: 12
                    }
                    Rectangle {
                        id: bubble

                        Layout.alignment: row.isOutgoing ? Qt.AlignRight : Qt.AlignLeft
                        Layout.preferredWidth: Math.min(messageText.implicitWidth + 24, row.width * 0.8)
                        Layout.preferredHeight: messageText.implicitHeight + 16
                        radius: 12
                        color: Number(row.messageId) === screenState.highlightedMessageId ? Theme.information
                                                                                   : (row.isOutgoing ? Theme.primaryContainer : Theme.surfaceVariant)

                        Label {
                            id: messageText

                            anchors.fill: parent
                            anchors.margins: 8
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            text: row.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: row.isOutgoing ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                        }
                        TapHandler {
                            onTapped: {
                                if (screenState.searching)
                                    screenState.tapSearchResult(row.messageId);
                            }
                            onLongPressed: actionMenu.popup()
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: actionMenu.popup()
                        }
                        Menu {
                            id: actionMenu

                            MenuItem {
                                text: Strings.send_again
                                visible: row.isOutgoing && Number(row.repeatsHeardCount) === 0
                                height: visible ? implicitHeight : 0
                                onTriggered: screenState.retryMessage(row.messageId)
                            }
                            MenuItem {
                                text: Strings.heard_repeats
                                visible: row.isOutgoing
                                height: visible ? implicitHeight : 0
                                onTriggered: screenState.openHeardRepeats(row.messageId)
                            }
                            MenuItem {
                                text: Strings.reply
                                visible: !row.isOutgoing
                                height: visible ? implicitHeight : 0
                                onTriggered: screenState.mention(row.senderName)
                            }
                            MenuItem {
                                text: Strings.view_message_paths
                                visible: !row.isOutgoing
                                height: visible ? implicitHeight : 0
                                onTriggered: screenState.openHeardVia(row.messageId, row.senderName)
                            }
                            MenuItem {
                                text: Strings.block_sender
                                visible: !row.isOutgoing
                                height: visible ? implicitHeight : 0
                                onTriggered: screenState.blockSender(row.messageId)
                            }
                            MenuItem {
                                text: Strings.delete
                                onTriggered: screenState.deleteMessage(row.messageId)
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "emptyState"
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 8
                visible: messageList.count === 0 && (screenState.searching ? screenState.searchQuery !== "" : screenState.messagesLoaded)

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: screenState.searching ? Strings.no_results : Strings.no_messages
                    font.pixelSize: 20
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screenState.searching ? Strings.no_messages_match_your_search : Strings.send_a_message_hint
                }
                Button {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: screenState.searching
                    text: Strings.clear_search
                    onClicked: screenState.clearSearch()
                }
            }

            Button {
                objectName: "retentionChip"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                visible: !screenState.searching && screenState.retentionText !== ""
                flat: true
                text: screenState.retentionText
                onClicked: screenState.openRetentionSettings()
            }

            RoundButton {
                objectName: "scrollToBottomButton"
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: 16
                visible: screenState.showsScrollToBottom
                contentItem: Icon {
                    name: "arrow_downward"
                    color: Theme.onBackground
                }
                text: Strings.latest_messages
                                Accessible.name: Strings.latest_messages
                onClicked: screenState.scrollToBottom()
            }
        }

        // The composer until the shared one is in place.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: !screenState.searching

            TextArea {
                id: composerField

                objectName: "composerField"
                Layout.fillWidth: true
                wrapMode: TextEdit.Wrap
                placeholderText: Strings.send_a_message_hint
                Accessible.name: Strings.send_a_message_hint
                text: screenState.composerText
                onTextChanged: screenState.composerText = text
            }
            ToolButton {
                objectName: "sendButton"
                contentItem: Icon {
                    name: "send"
                    color: Theme.primary
                }
                text: Strings.send_a_message
                                enabled: !screenState.sending
                Accessible.name: Strings.send_a_message
                onClicked: screenState.send()
            }
        }
    }
}
