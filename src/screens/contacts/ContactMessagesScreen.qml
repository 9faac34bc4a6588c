pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The conversation with one contact (see ConversationPage): the contact's app
// bar and menu, the info, permission and add-me banners, and the composer
// with its send options.
ConversationPage {
    id: screen

    required property ContactMessagesScreenState screenState

    conversationState: screenState
    // The screen's name for a screen reader.
    title: screen.screenState.title
    // The stack sizes the screen; its content does not.
    implicitWidth: 480
    implicitHeight: 800
    listName: screen.screenState.title
    emptyText: screen.screenState.emptyText
    listMargin: 4

    Connections {
        target: screen.screenState

        function onComposerTextChanged() {
            if (composer.text !== screen.screenState.composerText)
                composer.text = screen.screenState.composerText;
        }
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 0

            UnreadChatsBackButton {
                objectName: "backButton"
                contactPublicKey: screen.screenState.publicKeyHex
            }
            Item {
                implicitWidth: 8
            }
            GradientAvatar {
                objectName: "avatar"
                visible: screen.screenState.hasContact
                contactType: screen.screenState.contactType
                name: screen.screenState.title
                radius: 18
                initialsFontSize: 14
                tapAction: () => screen.screenState.openContact()
            }
            Item {
                implicitWidth: 8
            }
            AppBarTitle {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                title: screen.screenState.title
                subtitle: screen.screenState.subtitle
                titleSize: 20
                tapAction: screen.screenState.hasContact ? () => screen.screenState.openContact() : null
            }
            CustomPopupMenu {
                objectName: "menuButton"
                iconColor: "white"
                entries: !screen.screenState.hasContact ? [deleteHistoryEntry]
                         : screen.screenState.contactType === 3 ? [remoteManagementEntry, detailsEntry, searchEntry, shareEntry, setPathEntry, resetPathEntry, deleteHistoryEntry]
                         : [detailsEntry, searchEntry, shareEntry, setPathEntry, resetPathEntry, deleteHistoryEntry]
            }
        }
    }

    // The menu's entries; the contact allows them.
    Item {
        visible: false

        TextMenuItem {
            id: remoteManagementEntry

            iconName: "settings"
            text: Strings.remote_management
            action: () => screen.screenState.openRemoteManagement()
        }
        TextMenuItem {
            id: detailsEntry

            iconName: "person"
            text: Strings.details
            action: () => screen.screenState.openContact()
        }
        TextMenuItem {
            id: searchEntry

            iconName: "search"
            text: Strings.search
            action: () => screen.screenState.startSearch()
        }
        TextMenuItem {
            id: shareEntry

            iconName: "share"
            text: Strings.share
            action: () => screen.screenState.share()
        }
        TextMenuItem {
            id: setPathEntry

            iconName: "alt_route"
            text: Strings.set_path
            action: () => screen.screenState.openSetPath()
        }
        TextMenuItem {
            id: resetPathEntry

            iconName: "close"
            text: Strings.reset_path
            action: () => screen.screenState.resetPath()
        }
        TextMenuItem {
            id: deleteHistoryEntry

            iconName: "delete"
            text: Strings.delete_message_history
            action: () => screen.screenState.deleteMessageHistory()
        }
    }

    InfoBannerWidget {
        objectName: "infoBanner"
        Layout.fillWidth: true
        visible: screen.screenState.infoBannerText !== ""
        text: screen.screenState.infoBannerText
    }
    InfoBannerWidget {
        objectName: "noPermissionBanner"
        Layout.fillWidth: true
        visible: screen.screenState.showsNoPermissionBanner
        text: Strings.you_dont_have_permission_to_post_in_this_room
    }

    notices: Rectangle {
        objectName: "addMeBanner"
        Layout.fillWidth: true
        Layout.margins: 6
        visible: screen.screenState.showsAddMeBanner
        implicitHeight: addMeText.implicitHeight + 24
        radius: 12
        color: Theme.information

        Label {
            id: addMeText

            anchors.fill: parent
            anchors.margins: 12
            text: Strings.to_send_this_contact_a_message_they_must_add_you_as_a_contact_first
            wrapMode: Text.Wrap
            color: "white"
        }
    }

    messageDelegate: ColumnLayout {
        id: row

        required property var messageId
        required property var message
        required property string text
        required property var timestamp
        required property bool isOutgoing
        required property bool showDateDivider

        width: ListView.view.width
        spacing: 0
        Accessible.role: Accessible.ListItem
        Accessible.name: text

        // The dividers are built only on the rows that show them: rows are
        // built a screen at a time, and most show none. They stand in a
        // column of their own: the row's layout keeps the same items as rows
        // are reused.
        Column {
            Layout.fillWidth: true

            Repeater {
                model: !screen.screenState.searching && Number(row.messageId) === screen.screenState.oldestUnreadMessageId ? 1 : 0

                NewMessagesDivider {
                    objectName: "newMessagesDivider"
                    width: parent ? parent.width : 0
                }
            }
            Repeater {
                model: row.showDateDivider ? 1 : 0

                MessagesDateDivider {
                    objectName: "dateDivider"
                    width: parent ? parent.width : 0
                    milliseconds: Number(row.timestamp)
                }
            }
        }
        HighlightWidget {
            Layout.fillWidth: true
            implicitHeight: bubble.implicitHeight
            isHighlighted: Number(row.messageId) === screen.screenState.highlightedMessageId

            ContactMessageWidget {
                id: bubble

                objectName: "message-" + row.messageId
                width: parent.width
                isOutgoing: row.isOutgoing
                message: row.message
                contacts: screen.screenState.contacts
                showActions: true
                tapAction: screen.screenState.searching ? (_ => screen.screenState.tapSearchResult(Number(row.messageId))) : null
                onDeleteMessage: screen.screenState.deleteMessage(Number(row.messageId))
                onCancel: screen.screenState.cancelSendingMessage(Number(row.messageId))
                onRetry: screen.screenState.retryMessage(Number(row.messageId))
            }
        }
    }

    composerArea: Rectangle {
        Layout.fillWidth: true
        implicitHeight: composer.implicitHeight + 16
        visible: screen.screenState.showsComposer
        color: Theme.background

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: Theme.outline
        }

        MessageComposer {
            id: composer

            objectName: "composer"
            anchors.fill: parent
            anchors.margins: 8
            isSending: screen.screenState.sending
            maxBytes: screen.screenState.maxMessageBytes
            isMentionsEnabled: false
            onEdited: screen.screenState.composerText = composer.text
            onSend: screen.screenState.send()
            onSendLongPress: position => {
                sendOptions.fitToEntries(composer);
                sendOptions.popup(composer, position.x, position.y);
            }
        }
    }

    RoundedMenu {
        id: sendOptions

        objectName: "sendOptions"

        TitledMenuItem {
            iconName: "send"
            text: Strings.auto_send
            subtitle: Strings.send_via_current_path
            onTriggered: screen.screenState.send()
        }
        TitledMenuItem {
            iconName: "connect_without_contact"
            text: Strings.send_direct
            subtitle: Strings.send_directly_to_this_contact
            onTriggered: screen.screenState.sendDirect()
        }
        TitledMenuItem {
            iconName: "cell_tower"
            text: Strings.send_flood
            subtitle: Strings.send_via_all_repeaters
            onTriggered: screen.screenState.sendFlood()
        }
    }
}
