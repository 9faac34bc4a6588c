pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The blocked senders of a channel with their dropped messages; each can be
// unblocked.
Page {
    id: screen

    required property BlockedChannelSendersScreenState screenState

    title: Strings.blocked_senders

    header: ChannelManagementAppBar {
        title: Strings.blocked_senders
        subtitle: screen.screenState.channelName
        onBack: screen.screenState.goBack()
    }

    ListView {
        objectName: "senderList"
        anchors.fill: parent
        visible: screen.screenState.count > 0
        clip: true
        model: screen.screenState.senders

        delegate: ItemDelegate {
            id: row

            required property string name
            required property string countText
            required property int index

            width: ListView.view.width
            focusPolicy: Qt.StrongFocus
            Accessible.name: name
            Accessible.description: countText

            contentItem: RowLayout {
                spacing: 16

                ContactAvatar {
                    contactType: 1
                    activeFocusOnTab: false
                    Accessible.ignored: true
                    name: row.name
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 16
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.countText
                        color: Material.hintTextColor
                    }
                }
                ToolButton {
                    objectName: "unblockButton"
                    text: Strings.unblock_sender
                    Accessible.name: Strings.unblock_sender
                    contentItem: Icon {
                        name: "close"
                    }
                    onClicked: screen.screenState.unblockSender(row.index)
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.outline
                opacity: 0.3
            }
        }
    }
    EmptyStateActionWidget {
        objectName: "noBlockedSenders"
        anchors.fill: parent
        visible: screen.screenState.count === 0
        iconName: "info"
        title: Strings.no_blocked_senders
        subtitle: Strings.no_blocked_senders_info
    }
}
