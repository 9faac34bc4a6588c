pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One channel with its participant and message counts, and the ways to its
// other settings.
Page {
    id: screen

    required property ChannelSettingsScreenState screenState

    title: Strings.channel_settings

    header: ChannelManagementAppBar {
        title: Strings.channel_settings
        onBack: screen.screenState.goBack()
    }

    component StatisticChip: Rectangle {
        id: chip

        property string iconName: ""
        property string text: ""

        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 8
        radius: height / 2
        color: "transparent"
        border.color: Theme.outline
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        RowLayout {
            id: chipRow

            anchors.centerIn: parent
            spacing: 6

            Icon {
                name: chip.iconName
                size: 16
            }
            Label {
                text: chip.text
            }
        }
    }

    Flickable {
        id: scroller

        readonly property real availableWidth: width

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            width: scroller.availableWidth
            spacing: 8

            Item {
                Layout.preferredHeight: 12
            }
            ChannelIconAvatar {
                Layout.alignment: Qt.AlignHCenter
                iconName: screen.screenState.icon
                iconSize: 26
            }
            Label {
                objectName: "channelName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.channelName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 16
            }
            Label {
                objectName: "typeLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.typeLabel
                opacity: 0.7
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8

                StatisticChip {
                    objectName: "participantChip"
                    iconName: "group"
                    text: String(screen.screenState.participantCount)
                }
                StatisticChip {
                    objectName: "messageChip"
                    iconName: "mail"
                    text: String(screen.screenState.messageCount)
                }
            }
            Item {
                Layout.preferredHeight: 8
            }
            SettingsListItem {
                objectName: "notificationsRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                iconName: "notifications"
                title: Strings.notifications
                subtitle: screen.screenState.notificationLabel
                onTapped: screen.screenState.openNotificationSettings()
            }
            SettingsListItem {
                objectName: "retentionRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                iconName: "auto_delete"
                title: Strings.message_retention
                subtitle: screen.screenState.retentionLabel
                onTapped: screen.screenState.openRetentionSettings()
            }
            SettingsListItem {
                objectName: "participantsRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                iconName: "group"
                title: Strings.participants
                onTapped: screen.screenState.openParticipants()
            }
            SettingsListItem {
                objectName: "blockedSendersRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                iconName: "block"
                title: Strings.blocked_senders
                onTapped: screen.screenState.openBlockedSenders()
            }
            SettingsListItem {
                objectName: "renameRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                visible: screen.screenState.showRename
                iconName: "edit"
                title: Strings.rename_channel
                onTapped: screen.screenState.openRename()
            }
            SettingsListItem {
                objectName: "deleteHistoryRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                iconName: "delete"
                iconColor: Theme.failure
                title: Strings.delete_message_history
                titleColor: Theme.failure
                onTapped: screen.screenState.deleteMessageHistory()
            }
            Item {
                Layout.preferredHeight: 12
            }
        }
    }
}
