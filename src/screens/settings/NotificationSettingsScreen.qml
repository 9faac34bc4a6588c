pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Which events raise a notification, stored at once, and the radio's buzzer,
// sent at once; the buzzer's row shows only when the radio reports it.
Page {
    id: screen

    title: Strings.notification_settings

    required property NotificationSettingsScreenState screenState

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.notification_settings
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.screenState.loading
        running: screen.screenState.loading
    }

    Flickable {
        anchors.fill: parent
        visible: !screen.screenState.loading
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            PreferenceCheckRow {
                objectName: "contactMessagesRow"
                setting: AppSettings.isContactMessageNotificationsEnabled
                title: Strings.contact_messages
                subtitle: Strings.when_a_contact_sends_you_a_message
            }
            PreferenceCheckRow {
                objectName: "channelMessagesRow"
                setting: AppSettings.isChannelMessageNotificationsEnabled
                title: Strings.channel_messages
                subtitle: Strings.when_a_channel_message_is_received
            }
            PreferenceCheckRow {
                objectName: "roomMessagesRow"
                setting: AppSettings.isRoomMessageNotificationsEnabled
                title: Strings.room_messages
                subtitle: Strings.when_a_room_message_is_received
            }
            PreferenceCheckRow {
                objectName: "disconnectedMessagesRow"
                setting: AppSettings.isNewMessagesWhileDisconnectedNotificationsEnabled
                title: Strings.new_messages_while_disconnected
                subtitle: Strings.when_app_reconnects_and_syncs_multiple_unread_messages
            }
            PreferenceCheckRow {
                objectName: "newContactRow"
                setting: AppSettings.isNewContactDiscoveredNotificationsEnabled
                title: Strings.new_contact_discovered
                subtitle: Strings.when_a_new_contact_is_discovered
            }
            PreferenceCheckRow {
                objectName: "contactsFullRow"
                setting: AppSettings.isContactsFullNotificationsEnabled
                title: Strings.contacts_full
                subtitle: Strings.when_your_contacts_list_is_full
            }
            StateCheckRow {
                objectName: "buzzerRow"
                visible: screen.screenState.buzzerKnown
                value: screen.screenState.buzzerOn
                title: Strings.buzzer_alerts
                subtitle: Strings.when_enabled_your_companion_device_is_allowed_to_play_buzzer_alerts
                onToggled: value => screen.screenState.setBuzzerOn(value)
            }
        }
    }
}
