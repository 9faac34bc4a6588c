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

    required property ChannelMessagesScreenState screenState

    // The scope popup, built when the title is first tapped.
    property var builtScopeMenu: null

    function scopeMenu() {
        if (!builtScopeMenu) {
            builtScopeMenu = Qt.createComponent("qrc:/Trellune/ChannelScopeMenu.qml").createObject(screen);
            builtScopeMenu.entryChosen.connect(index => screen.screenState.chooseScopeEntry(index));
        }
        return builtScopeMenu;
    }

    // The screen's name for a screen reader.
    title: screen.screenState.channelName !== "" ? screen.screenState.channelName : Strings.channel_messages

    Connections {
        target: screen.screenState

        function onPositionRequested(index, atTop) {
            messageList.place(index, atTop);
        }
        function onScrollToBottomRequested() {
            scrollAnimation.stop();
            const list = screen.screenState.searching ? searchList : messageList;
            scrollAnimation.target = list;
            scrollAnimation.to = list.originY + list.contentHeight - list.height;
            scrollAnimation.start();
        }
        function onComposerFocusRequested() {
            composer.focusField();
        }
        function onSearchChanged() {
            if (!screen.screenState.searching && searchBar.text !== "")
                searchController.clear();
        }
        function onComposerTextChanged() {
            if (composer.text !== screen.screenState.composerText)
                composer.text = screen.screenState.composerText;
        }
        function onScopePopupReady(entries) {
            const menu = screen.scopeMenu();
            menu.entries = entries;
            menu.popup(titleArea, 0, titleArea.height);
        }
    }

    CustomSearchBarController {
        id: searchController
    }

    // Tells the state where the list shown stands: its distance from the
    // newest message, and from the oldest one loaded.
    function reportEdges(list: ListView) {
        screen.screenState.setScrollOffset(Math.max(0, list.originY + list.contentHeight - list.height - list.contentY));
        screen.screenState.setDistanceToOldest(list.contentY - list.originY);
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 4

            UnreadChatsBackButton {
                objectName: "backButton"
                channelSecret: screen.screenState.channelSecretHex
                // Going back keeps the composer's text as the draft.
                backAction: () => screen.screenState.goBack()
            }
            GradientAvatar {
                radius: 18
                backgroundColor: Theme.neutral
                name: screen.screenState.channelName
                content: Icon {
                    name: screen.screenState.channelIcon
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
                    text: screen.screenState.channelName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    Accessible.name: text
                }
                Label {
                    objectName: "scopeLine"
                    Layout.fillWidth: true
                    text: (screen.screenState.showsRegionLine ? "↱ " : "") + screen.screenState.scopeLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    opacity: 0.8
                    Accessible.name: screen.screenState.scopeLine
                }
                // Tapped, the title opens the scope popup.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: screen.screenState.scopeLine
                Accessible.onPressAction: screen.screenState.openScopePopup()
                Keys.onSpacePressed: screen.screenState.openScopePopup()

                TapHandler {
                    onTapped: screen.screenState.openScopePopup()
                }
            }
            CustomPopupMenu {
                objectName: "menuButton"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "search"
                        text: Strings.search
                        action: () => screen.screenState.startSearch()
                    },
                    TextMenuItem {
                        iconName: "share"
                        text: Strings.share
                        action: () => screen.screenState.openShare()
                    },
                    TextMenuItem {
                        iconName: "notifications"
                        text: Strings.notifications
                        subtitle: screen.screenState.notificationSettingText
                        action: () => screen.screenState.openNotificationSettings()
                    },
                    TextMenuItem {
                        iconName: "public"
                        text: Strings.set_region_scope
                        shown: screen.screenState.regionSelectorShown
                        action: () => screen.screenState.selectRegionScope()
                    },
                    TextMenuItem {
                        iconName: "settings"
                        text: Strings.channel_settings
                        action: () => screen.screenState.openChannelSettings()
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
                visible: screen.screenState.showsRegionBanner
                text: Strings.only_repeaters_allowing_region_will_forward
                closeAction: () => screen.screenState.dismissRegionBanner()
            }

            MiniInfoBannerWidget {
                Layout.fillWidth: true
                visible: screen.screenState.searching
                text: Strings.tap_a_message_to_jump_to_conversation
            }

            // Focused as searching starts; emptied as it ends.
            CustomSearchBar {
                id: searchBar

                objectName: "searchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: screen.screenState.searching
                label: screen.screenState.searchLabel
                controller: searchController
                autofocus: screen.screenState.searching
                alwaysShowClear: true
                onSearchChanged: text => screen.screenState.searchQuery = text
                onCleared: screen.screenState.clearSearch()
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
                    visible: !screen.screenState.searching
                    model: screen.screenState.messages
                    Accessible.role: Accessible.List
                    Accessible.name: screen.screenState.channelName

                    onContentYChanged: {
                        if (!screen.screenState.searching)
                            screen.reportEdges(messageList);
                    }
                    onOriginYChanged: {
                        if (!screen.screenState.searching)
                            screen.screenState.setDistanceToOldest(contentY - originY);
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
                            visible: !screen.screenState.searching && Number(row.messageId) === screen.screenState.oldestUnreadMessageId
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
                            isHighlighted: Number(row.messageId) === screen.screenState.highlightedMessageId

                            ChannelMessageWidget {
                                id: bubble

                                objectName: "messageBubble"
                                width: parent.width
                                height: implicitHeight
                                isOutgoing: row.isOutgoing
                                message: row.message
                                showActions: true
                                initiallyExpanded: false
                                showHops: screen.screenState.showHops
                                showPathHashSize: screen.screenState.showPathHashSizes
                                showRegionScope: screen.screenState.showRegionScopes
                                showDetails: false
                                // While searching a tap ends the search and jumps to the message.
                                tapAction: screen.screenState.searching ? (() => screen.screenState.tapSearchResult(row.messageId))
                                                                 : null
                                onRetry: screen.screenState.retryMessage(row.messageId)
                                onViewHeardRepeats: screen.screenState.openHeardRepeats(row.messageId)
                                onMention: screen.screenState.mention(row.senderName)
                                onViewHeardVia: screen.screenState.openHeardVia(row.messageId, row.senderName)
                                onBlockSender: screen.screenState.blockSender(row.messageId)
                                onDeleteMessage: screen.screenState.deleteMessage(row.messageId)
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
                    visible: screen.screenState.searching
                    model: screen.screenState.searchResults
                    delegate: messageList.delegate
                    Accessible.role: Accessible.List
                    Accessible.name: Strings.search

                    onContentYChanged: {
                        if (screen.screenState.searching)
                            screen.reportEdges(searchList);
                    }
                    onOriginYChanged: {
                        if (screen.screenState.searching)
                            screen.screenState.setDistanceToOldest(contentY - originY);
                    }
                    onVisibleChanged: {
                        if (visible)
                            screen.reportEdges(searchList);
                    }
                }

                EmptyStateActionWidget {
                    objectName: "emptyState"
                    anchors.fill: parent
                    visible: (screen.screenState.searching ? searchList.count : messageList.count) === 0
                             && (screen.screenState.searching ? screen.screenState.searchQuery !== "" : screen.screenState.messagesLoaded)
                    iconName: screen.screenState.searching ? "search" : "message"
                    title: screen.screenState.searching ? Strings.no_results : Strings.no_messages
                    subtitle: screen.screenState.searching ? Strings.no_messages_match_your_search : Strings.send_a_message_hint
                    actionLabel: screen.screenState.searching ? Strings.clear_search : ""
                    action: () => searchController.clear()
                }

                // How long the channel keeps its messages: opens the retention settings.
                Rectangle {
                    objectName: "retentionChip"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                    visible: !screen.screenState.searching && screen.screenState.retentionText !== ""
                    implicitWidth: chipRow.implicitWidth + 16
                    implicitHeight: chipRow.implicitHeight + 8
                    radius: height / 2
                    color: Theme.dark ? "#303030" : "white"
                    border.width: 1
                    border.color: Theme.grey600
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: screen.screenState.retentionText
                    Accessible.onPressAction: screen.screenState.openRetentionSettings()
                    Keys.onSpacePressed: screen.screenState.openRetentionSettings()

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
                            text: screen.screenState.retentionText
                            font.pixelSize: 12
                        }
                    }
                    TapHandler {
                        onTapped: screen.screenState.openRetentionSettings()
                    }
                }

                RoundButton {
                    objectName: "scrollToBottomButton"
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    anchors.margins: 16
                    visible: screen.screenState.showsScrollToBottom
                    contentItem: Icon {
                        name: "arrow_downward"
                        color: Theme.onBackground
                    }
                    text: Strings.latest_messages
                    Accessible.name: Strings.latest_messages
                    onClicked: screen.screenState.scrollToBottom()
                }
            }

            MessageComposer {
                id: composer

                objectName: "composer"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: !screen.screenState.searching
                isSending: screen.screenState.sending
                isMentionsEnabled: true
                maxBytes: screen.screenState.maxMessageBytes
                mentionNames: screen.screenState.mentionNames
                onSend: screen.screenState.sendTextMessage(true, composer.text)
                onEdited: screen.screenState.composerText = composer.text
                Component.onCompleted: composer.text = screen.screenState.composerText
            }
        }
    }
}
