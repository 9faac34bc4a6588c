pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The conversation of one channel, the newest message at the bottom. Older
// messages are read as the list is scrolled up near its oldest loaded one.
Page {
    id: screen

    // The screen's argument: the channel's slot on the radio.
    property int channelIdx: -1
    // The state, for tests.
    readonly property alias conversation: screenState

    // The scope popup, built when the title is first tapped.
    property var builtScopeMenu: null

    function scopeMenu() {
        if (!builtScopeMenu)
            builtScopeMenu = Qt.createComponent("qrc:/Trellune/ChannelScopeMenu.qml").createObject(screen, {
                "screenState": screenState
            });
        return builtScopeMenu;
    }

    // The screen's name for a screen reader.
    title: screenState.channelName !== "" ? screenState.channelName : Strings.channel_messages

    ChannelMessagesScreenState {
        id: screenState

        onPositionRequested: (index, atTop) => {
            messageList.place(index, atTop);
        }
        onScrollToBottomRequested: {
            scrollAnimation.stop();
            const list = screenState.searching ? searchList : messageList;
            scrollAnimation.target = list;
            scrollAnimation.to = list.originY + list.contentHeight - list.height;
            scrollAnimation.start();
        }
        onComposerFocusRequested: composer.focusField()
        onSearchChanged: {
            if (!screenState.searching && searchBar.text !== "")
                searchController.clear();
        }
        onComposerTextChanged: {
            if (composer.text !== screenState.composerText)
                composer.text = screenState.composerText;
        }
        onScopePopupReady: entries => {
            const menu = screen.scopeMenu();
            menu.entries = entries;
            menu.popup(titleArea, 0, titleArea.height);
        }
    }

    CustomSearchBarController {
        id: searchController
    }

    Component.onCompleted: screenState.open(channelIdx)

    // Tells the state where the list shown stands: its distance from the
    // newest message, and from the oldest one loaded.
    function reportEdges(list: ListView) {
        screenState.setScrollOffset(Math.max(0, list.originY + list.contentHeight - list.height - list.contentY));
        screenState.setDistanceToOldest(list.contentY - list.originY);
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 4

            UnreadChatsBackButton {
                objectName: "backButton"
                channelSecret: screenState.channelSecretHex
                // Going back keeps the composer's text as the draft.
                backAction: () => screenState.goBack()
            }
            GradientAvatar {
                radius: 18
                backgroundColor: Theme.neutral
                name: screenState.channelName
                content: Icon {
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
            CustomPopupMenu {
                objectName: "menuButton"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "search"
                        text: Strings.search
                        action: () => screenState.startSearch()
                    },
                    TextMenuItem {
                        iconName: "share"
                        text: Strings.share
                        action: () => screenState.openShare()
                    },
                    TextMenuItem {
                        iconName: "notifications"
                        text: Strings.notifications
                        subtitle: screenState.notificationSettingText
                        action: () => screenState.openNotificationSettings()
                    },
                    TextMenuItem {
                        iconName: "public"
                        text: Strings.set_region_scope
                        shown: Screens.exists("RegionSelectorScreen")
                        action: () => screenState.selectRegionScope()
                    },
                    TextMenuItem {
                        iconName: "settings"
                        text: Strings.channel_settings
                        action: () => screenState.openChannelSettings()
                    }
                ]
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The screen takes the width it is given: the wrapped texts inside
        // never widen it.
        implicitWidth: 0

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

            // Focused as searching starts; emptied as it ends.
            CustomSearchBar {
                id: searchBar

                objectName: "searchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: screenState.searching
                label: screenState.searchLabel
                controller: searchController
                autofocus: screenState.searching
                alwaysShowClear: true
                onSearchChanged: text => screenState.searchQuery = text
                onCleared: screenState.clearSearch()
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ConversationListView {
                    id: messageList

                    objectName: "messageList"
                    anchors.fill: parent
                    clip: true
                    spacing: 2
                    // Hidden while searching, with its rows and its place kept
                    // for the search's end.
                    visible: !screenState.searching
                    model: screenState.messages
                    Accessible.role: Accessible.List
                    Accessible.name: screenState.channelName

                    onContentYChanged: {
                        if (!screenState.searching)
                            screen.reportEdges(messageList);
                    }
                    onOriginYChanged: {
                        if (!screenState.searching)
                            screenState.setDistanceToOldest(contentY - originY);
                    }
                    // Shown again as a search ends.
                    onVisibleChanged: {
                        if (visible)
                            screen.reportEdges(messageList);
                    }

                    // To the newest message, in the list shown.
                    NumberAnimation {
                        id: scrollAnimation

                        property: "contentY"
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
                        required property bool showDateDivider
                        required property var message

                        width: ListView.view.width
                        spacing: 0
                        Accessible.role: Accessible.ListItem
                        Accessible.name: text
                        // A reused row shows its next message at once, as a new row does.
                        ListView.onPooled: bubble.animatesTimeLine = false
                        ListView.onReused: bubble.animatesTimeLine = true

                        NewMessagesDivider {
                            objectName: "newMessagesDivider"
                            Layout.fillWidth: true
                            visible: !screenState.searching && Number(row.messageId) === screenState.oldestUnreadMessageId
                        }
                        MessagesDateDivider {
                            objectName: "dateDivider"
                            Layout.fillWidth: true
                            visible: row.showDateDivider
                            // Only a shown divider spells its date.
                            milliseconds: row.showDateDivider ? Number(row.timestamp) : 0
                        }
                        HighlightWidget {
                            objectName: "highlight"
                            Layout.fillWidth: true
                            Layout.preferredHeight: bubble.implicitHeight
                            isHighlighted: Number(row.messageId) === screenState.highlightedMessageId

                            ChannelMessageWidget {
                                id: bubble

                                objectName: "messageBubble"
                                width: parent.width
                                height: implicitHeight
                                isOutgoing: row.isOutgoing
                                message: row.message
                                showActions: true
                                initiallyExpanded: false
                                showHops: screenState.showHops
                                showPathHashSize: screenState.showPathHashSizes
                                showRegionScope: screenState.showRegionScopes
                                showDetails: false
                                // While searching a tap ends the search and jumps to the message.
                                tapAction: screenState.searching ? (() => screenState.tapSearchResult(row.messageId))
                                                                 : null
                                onRetry: screenState.retryMessage(row.messageId)
                                onViewHeardRepeats: screenState.openHeardRepeats(row.messageId)
                                onMention: screenState.mention(row.senderName)
                                onViewHeardVia: screenState.openHeardVia(row.messageId, row.senderName)
                                onBlockSender: screenState.blockSender(row.messageId)
                                onDeleteMessage: screenState.deleteMessage(row.messageId)
                            }
                        }
                    }
                }

                // The search's matches, in the same rows.
                ListView {
                    id: searchList

                    objectName: "searchList"
                    anchors.fill: parent
                    clip: true
                    spacing: 2
                    verticalLayoutDirection: ListView.BottomToTop
                    visible: screenState.searching
                    model: screenState.searchResults
                    delegate: messageList.delegate
                    Accessible.role: Accessible.List
                    Accessible.name: Strings.search

                    onContentYChanged: {
                        if (screenState.searching)
                            screen.reportEdges(searchList);
                    }
                    onOriginYChanged: {
                        if (screenState.searching)
                            screenState.setDistanceToOldest(contentY - originY);
                    }
                    onVisibleChanged: {
                        if (visible)
                            screen.reportEdges(searchList);
                    }
                }

                EmptyStateActionWidget {
                    objectName: "emptyState"
                    anchors.fill: parent
                    visible: (screenState.searching ? searchList.count : messageList.count) === 0
                             && (screenState.searching ? screenState.searchQuery !== "" : screenState.messagesLoaded)
                    iconName: screenState.searching ? "search" : "message"
                    title: screenState.searching ? Strings.no_results : Strings.no_messages
                    subtitle: screenState.searching ? Strings.no_messages_match_your_search : Strings.send_a_message_hint
                    actionLabel: screenState.searching ? Strings.clear_search : ""
                    action: () => searchController.clear()
                }

                // How long the channel keeps its messages: opens the retention settings.
                Rectangle {
                    objectName: "retentionChip"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                    visible: !screenState.searching && screenState.retentionText !== ""
                    implicitWidth: chipRow.implicitWidth + 16
                    implicitHeight: chipRow.implicitHeight + 8
                    radius: height / 2
                    color: Theme.dark ? "#303030" : "white"
                    border.width: 1
                    border.color: Theme.grey600
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: screenState.retentionText
                    Accessible.onPressAction: screenState.openRetentionSettings()
                    Keys.onSpacePressed: screenState.openRetentionSettings()

                    RowLayout {
                        id: chipRow

                        anchors.centerIn: parent
                        spacing: 4

                        Icon {
                            name: "auto_delete"
                            size: 16
                            color: Theme.grey600
                        }
                        Label {
                            text: screenState.retentionText
                            font.pixelSize: 12
                        }
                    }
                    TapHandler {
                        onTapped: screenState.openRetentionSettings()
                    }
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

            MessageComposer {
                id: composer

                objectName: "composer"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: !screenState.searching
                isSending: screenState.sending
                isMentionsEnabled: true
                maxBytes: screenState.maxMessageBytes
                mentionNames: screenState.mentionNames
                onSend: screenState.sendTextMessage(true, composer.text)
                onEdited: screenState.composerText = composer.text
                Component.onCompleted: composer.text = screenState.composerText
            }
        }
    }
}
