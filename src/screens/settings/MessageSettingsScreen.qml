pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// How messages are sent and shown: retry attempts and the check boxes are
// stored at once; the radio's acknowledgements are sent at once.
Page {
    id: screen

    title: Strings.message_settings

    required property MessageSettingsScreenState screenState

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
                title: Strings.message_settings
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

            SettingsHeading {
                title: Strings.direct_message_attempts
                subtitle: Strings.direct_message_attempts_info
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                SettingsDropDown {
                    objectName: "directAttemptsBox"
                    label: Strings.direct
                    model: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
                    currentIndex: AppSettings.dmMaxDirectPathAttempts.value
                    onActivated: index => AppSettings.dmMaxDirectPathAttempts.value = index
                }
                SettingsDropDown {
                    objectName: "floodAttemptsBox"
                    label: Strings.flood
                    model: [0, 1, 2, 3, 4, 5]
                    currentIndex: AppSettings.dmMaxFloodPathAttempts.value
                    onActivated: index => AppSettings.dmMaxFloodPathAttempts.value = index
                }
            }
            SettingsHeading {
                title: Strings.direct_message_acks
                subtitle: Strings.direct_message_acks_info
            }
            SettingsDropDown {
                objectName: "multiAcksBox"
                label: Strings.direct_message_acks
                model: screen.screenState.multiAckLabels
                currentIndex: screen.screenState.multiAckIndex
                onActivated: index => screen.screenState.chooseMultiAcks(index)
            }
            PreferenceCheckRow {
                objectName: "keepScreenOnRow"
                setting: AppSettings.shouldKeepScreenOnWhileViewingMessages
                title: Strings.keep_screen_on
                subtitle: Strings.when_enabled_the_screen_will_stay_on_when_viewing_messages
            }
            PreferenceCheckRow {
                objectName: "autoFocusRow"
                setting: AppSettings.shouldAutoFocusMessageComposer
                title: Strings.auto_focus_message_composer
                subtitle: Strings.when_enabled_the_message_input_field_will_be_focused_when_opening_a_conversation
            }
            PreferenceCheckRow {
                objectName: "jumpToOldestRow"
                setting: AppSettings.shouldJumpToOldestUnreadMessage
                title: Strings.jump_to_oldest_message
                subtitle: Strings.when_enabled_conversations_open_at_the_oldest_unread_message
            }
            PreferenceCheckRow {
                objectName: "markDeliveredRow"
                setting: AppSettings.shouldMarkDeliveredForIncompleteAckPath
                title: Strings.mark_delivered_faster
                subtitle: Strings.mark_delivered_faster_info
            }
            PreferenceCheckRow {
                objectName: "saveDraftsRow"
                setting: AppSettings.shouldSaveDraftMessages
                title: Strings.save_draft_messages
                subtitle: Strings.save_draft_messages_info
                onSwitched: screen.screenState.clearDrafts()
            }
            PreferenceCheckRow {
                objectName: "chatPreviewsRow"
                setting: AppSettings.showChatPreviews
                title: Strings.show_chat_previews
                subtitle: Strings.when_enabled_the_latest_message_for_each_conversation_will_be_shown_in_the_chats_list
            }
            PreferenceCheckRow {
                objectName: "hopsRow"
                setting: AppSettings.shouldShowChannelMessageHops
                title: Strings.show_channel_message_hops
                subtitle: Strings.when_enabled_hop_count_will_be_shown_underneath_channel_messages
            }
            PreferenceCheckRow {
                objectName: "pathHashSizesRow"
                setting: AppSettings.shouldShowChannelMessagePathHashSizes
                title: Strings.show_channel_message_path_hash_sizes
                subtitle: Strings.when_enabled_path_hash_sizes_will_be_shown_underneath_channel_messages
            }
            PreferenceCheckRow {
                objectName: "regionScopesRow"
                setting: AppSettings.shouldShowChannelMessageRegionScopes
                title: Strings.show_channel_message_region_scopes
                subtitle: Strings.when_enabled_region_scopes_will_be_shown_underneath_channel_messages
            }
        }
    }
}
