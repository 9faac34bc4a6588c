pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The conversation of one channel (see ConversationPage): the channel's app
// bar with its scope line and popup, the region banner, the retention chip
// and the composer with mentions.
ConversationPage {
    id: screen

    required property ChannelMessagesScreenState screenState

    conversationState: screenState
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
    listName: screen.screenState.channelName
    emptyText: Strings.send_a_message_hint
    // Focused as searching starts; emptied as it ends.
    searchAutofocus: screen.screenState.searching
    listSpacing: 2
    scrollButtonMargin: 16

    Connections {
        target: screen.screenState

        function onComposerFocusRequested() {
            composer.focusField();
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

    InfoBannerWidget {
        objectName: "regionBanner"
        Layout.fillWidth: true
        visible: screen.screenState.showsRegionBanner
        text: Strings.only_repeaters_allowing_region_will_forward
        closeAction: () => screen.screenState.dismissRegionBanner()
    }

    messageDelegate: ColumnLayout {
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

    // How long the channel keeps its messages: opens the retention settings.
    listOverlays: Rectangle {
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

    composerArea: MessageComposer {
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
