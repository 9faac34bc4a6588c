/*
 * Holds each setting as a function-local static inside its accessor and hands out a reference to
 * it. The first call builds the object from its storage key and, for the plain kinds, a default;
 * later calls skip that and return the same object, so callers across the program share one
 * instance per setting. C++ runs such an initialiser once even when several threads arrive
 * together, and the accessors need no order among themselves. Structured values take a pair of
 * JSON functions in place of a default. Keys have to stay distinct, because each one names a
 * stored value.
 */
#include "preferences.h"

#include "preferences/json_preference_codec.h"

// Appearance, language and connection

StringPreference &Preferences::appLanguage() {
    // std::nullopt sits where the default would go, so no built-in language is supplied here,
    // unlike the theme below, which names one.
    static StringPreference preference(QStringLiteral("app_language"), std::nullopt);
    return preference;
}

StringPreference &Preferences::appTheme() {
    // The theme is kept as text, with "auto" as its default.
    static StringPreference preference(QStringLiteral("app_theme"), QStringLiteral("auto"));
    return preference;
}

StringPreference &Preferences::lastSelectedConnectionTab() {
    static StringPreference preference(QStringLiteral("last_selected_connection_tab"), std::nullopt);
    return preference;
}

StringPreference &Preferences::bleAutoConnectDeviceName() {
    // No default name exists, so code that connects automatically has to cope with there being no
    // device to look for.
    static StringPreference preference(QStringLiteral("ble_auto_connect_device_name"), std::nullopt);
    return preference;
}

BoolPreference &Preferences::shouldShowBleSignalStrengthOnConnectScreen() {
    static BoolPreference preference(QStringLiteral("should_show_ble_signal_strength_on_connect_screen"), false);
    return preference;
}

StringPreference &Preferences::tcpConnectScreenLastUsedHost() {
    static StringPreference preference(QStringLiteral("tcp_connect_screen_last_used_host"), std::nullopt);
    return preference;
}

StringPreference &Preferences::tcpConnectScreenLastUsedPort() {
    // The port is kept as text like the host, so it has to be converted to a number, and checked
    // against the range 1 to 65535, before a socket can use it.
    static StringPreference preference(QStringLiteral("tcp_connect_screen_last_used_port"), std::nullopt);
    return preference;
}

BoolPreference &Preferences::tcpConnectScreenAutoReconnect() {
    static BoolPreference preference(QStringLiteral("tcp_connect_screen_auto_reconnect"), false);
    return preference;
}

CustomPreference<QList<TcpConnectionHistoryEntry>> &Preferences::tcpConnectionHistory() {
    // The arguments after the key are the decoder and then the encoder, passed as functions. Both
    // have to be instantiated for the same element type, or one could not read back what the other
    // writes. No default list is given.
    static CustomPreference<QList<TcpConnectionHistoryEntry>> preference(
        QStringLiteral("tcp_connection_history"), json_preference_codec::decodeList<TcpConnectionHistoryEntry>,
        json_preference_codec::encodeList<TcpConnectionHistoryEntry>);
    return preference;
}

// Device identity and first-run setup

CustomPreference<SelfInfoResponse> &Preferences::currentSelfInfo() {
    // One object rather than a list, so the object forms of the codec are used.
    // SelfInfoResponse::fromJson gives nothing when a key is missing, so a new field that it
    // requires would make it reject JSON written before that field existed.
    static CustomPreference<SelfInfoResponse> preference(QStringLiteral("current_self_info"),
                                                         json_preference_codec::decodeObject<SelfInfoResponse>,
                                                         json_preference_codec::encodeObject<SelfInfoResponse>);
    return preference;
}

StringListPreference &Preferences::onboardedPublicKeys() {
    // std::nullopt is not the same as an empty QStringList: no default list is supplied at all.
    static StringListPreference preference(QStringLiteral("onboarded_public_keys"), std::nullopt);
    return preference;
}

// Remote configuration

BoolPreference &Preferences::configOnboardingEnabled() {
    // Starts as true, so onboarding counts as enabled until a different value is stored.
    static BoolPreference preference(QStringLiteral("config_onboarding_enabled"), true);
    return preference;
}

StringPreference &Preferences::configConnectScreenInfoMessage() {
    static StringPreference preference(QStringLiteral("config_connect_screen_info_message"), std::nullopt);
    return preference;
}

CustomPreference<QList<SuggestedRadioSetting>> &Preferences::configSuggestedRadioSettingsEntries() {
    // Uses the same decoder and encoder order as tcpConnectionHistory, here for
    // SuggestedRadioSetting. No suggestions are built in, so code that offers them has to handle
    // having none.
    static CustomPreference<QList<SuggestedRadioSetting>> preference(
        QStringLiteral("config_suggested_radio_settings_entries"),
        json_preference_codec::decodeList<SuggestedRadioSetting>,
        json_preference_codec::encodeList<SuggestedRadioSetting>);
    return preference;
}

StringPreference &Preferences::configSuggestedRadioSettingsInfoMessage() {
    static StringPreference preference(QStringLiteral("config_suggested_radio_settings_info_message"), std::nullopt);
    return preference;
}

BoolPreference &Preferences::configRemoteManagementRepeatersGuestLoginEnabled() {
    // The default of true fits the missing default of the message below: while login is enabled,
    // no text about it being disabled is called for.
    static BoolPreference preference(QStringLiteral("config_remote_management_repeaters_guest_login_enabled"), true);
    return preference;
}

StringPreference &Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage() {
    static StringPreference preference(
        QStringLiteral("config_remote_management_repeaters_guest_login_disabled_message"), std::nullopt);
    return preference;
}

StringListPreference &Preferences::configRemoteManagementRepeatersGuestLoginPasswords() {
    // The default list has exactly one element instead of being empty or unset, so a loop over it
    // runs once even when nothing has been stored.
    static StringListPreference preference(QStringLiteral("config_remote_management_repeaters_guest_login_passwords"),
                                           QStringList{QString()});
    return preference;
}

BoolPreference &Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled() {
    // Nothing here ties this flag to the general guest login flag above. Code for which both
    // matter has to read both.
    static BoolPreference preference(
        QStringLiteral("config_remote_management_repeaters_flood_routed_guest_login_enabled"), true);
    return preference;
}

StringPreference &Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage() {
    static StringPreference preference(
        QStringLiteral("config_remote_management_repeaters_flood_routed_guest_login_disabled_message"), std::nullopt);
    return preference;
}

CustomPreference<LinksResponse> &Preferences::configLinks() {
    // The links are stored as a single JSON object under one key, so they are decoded and replaced
    // together, not link by link.
    static CustomPreference<LinksResponse> preference(QStringLiteral("config_links"),
                                                      json_preference_codec::decodeObject<LinksResponse>,
                                                      json_preference_codec::encodeObject<LinksResponse>);
    return preference;
}

// Messages and conversations

BoolPreference &Preferences::showChatPreviews() {
    static BoolPreference preference(QStringLiteral("show_chat_previews"), true);
    return preference;
}

BoolPreference &Preferences::shouldJumpToOldestUnreadMessage() {
    static BoolPreference preference(QStringLiteral("should_jump_to_oldest_unread_message"), true);
    return preference;
}

BoolPreference &Preferences::shouldKeepScreenOnWhileViewingMessages() {
    static BoolPreference preference(QStringLiteral("should_keep_screen_on_while_viewing_messages"), false);
    return preference;
}

BoolPreference &Preferences::shouldSaveDraftMessages() {
    static BoolPreference preference(QStringLiteral("should_save_draft_messages"), true);
    return preference;
}

BoolPreference &Preferences::shouldAutoFocusMessageComposer() {
    static BoolPreference preference(QStringLiteral("should_auto_focus_message_composer"), false);
    return preference;
}

BoolPreference &Preferences::shouldMarkDeliveredForIncompleteAckPath() {
    // Starts as true, so a message whose acknowledgement path is incomplete counts as one to mark
    // delivered unless the user decides otherwise.
    static BoolPreference preference(QStringLiteral("should_mark_delivered_for_incomplete_ack_path"), true);
    return preference;
}

BoolPreference &Preferences::shouldShowChannelMessageHops() {
    static BoolPreference preference(QStringLiteral("should_show_channel_message_hops"), true);
    return preference;
}

BoolPreference &Preferences::shouldShowChannelMessagePathHashSizes() {
    static BoolPreference preference(QStringLiteral("should_show_channel_message_path_hash_sizes"), true);
    return preference;
}

BoolPreference &Preferences::shouldShowChannelMessageRegionScopes() {
    // Off by default, while the two neighbouring details, hops and path hash sizes, are on.
    static BoolPreference preference(QStringLiteral("should_show_channel_message_region_scopes"), false);
    return preference;
}

IntPreference &Preferences::dmMaxDirectPathAttempts() {
    // Counted apart from the flood limit below. With both defaults, a sender that uses up one kind
    // before the other makes at most 4 + 4 = 8 attempts.
    static IntPreference preference(QStringLiteral("dm_max_direct_path_attempts"), 4);
    return preference;
}

IntPreference &Preferences::dmMaxFloodPathAttempts() {
    static IntPreference preference(QStringLiteral("dm_max_flood_path_attempts"), 4);
    return preference;
}

BoolPreference &Preferences::shouldUseCompanionTimestampForDms() {
    // The key says "timestamps" where the method says "Timestamp". Bringing the key into line with
    // the method would leave values stored under the present key unread.
    static BoolPreference preference(QStringLiteral("should_use_companion_timestamps_for_dms"), false);
    return preference;
}

BoolPreference &Preferences::shouldUseCompanionTimestampForCliCommands() {
    // The key has the plural "timestamps" here too, and has to keep it for the same reason.
    static BoolPreference preference(QStringLiteral("should_use_companion_timestamps_for_cli_commands"), false);
    return preference;
}

// Notifications

BoolPreference &Preferences::isContactMessageNotificationsEnabled() {
    // Each of the six notification kinds in this group has its own flag, and all six start as
    // true. There is no common switch among them, so silencing everything means changing each one.
    static BoolPreference preference(QStringLiteral("is_contact_message_notifications_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isChannelMessageNotificationsEnabled() {
    static BoolPreference preference(QStringLiteral("is_channel_message_notifications_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isRoomMessageNotificationsEnabled() {
    static BoolPreference preference(QStringLiteral("is_room_message_notifications_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isNewContactDiscoveredNotificationsEnabled() {
    static BoolPreference preference(QStringLiteral("is_new_contact_discovered_notifications_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isNewMessagesWhileDisconnectedNotificationsEnabled() {
    static BoolPreference preference(QStringLiteral("is_new_messages_while_disconnected_notifications_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isContactsFullNotificationsEnabled() {
    static BoolPreference preference(QStringLiteral("is_contacts_full_notifications_enabled"), true);
    return preference;
}

// Contacts, discovery and maps

StringPreference &Preferences::orderContactsBy() {
    // No default order is named here, so the code that sorts the contacts has to choose one when
    // nothing is stored. The same holds for the channels below.
    static StringPreference preference(QStringLiteral("order_contacts_by"), std::nullopt);
    return preference;
}

StringPreference &Preferences::orderChannelsBy() {
    static StringPreference preference(QStringLiteral("order_channels_by"), std::nullopt);
    return preference;
}

StringListPreference &Preferences::filterContactsBy() {
    // The default is a list holding the single word "all", not an empty list, so code reading the
    // filter has to treat that word as a value of its own.
    static StringListPreference preference(QStringLiteral("filter_contacts_by"), QStringList{QStringLiteral("all")});
    return preference;
}

BoolPreference &Preferences::isContactsListShowPublicKeyEnabled() {
    static BoolPreference preference(QStringLiteral("is_contacts_list_show_public_key_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isContactsPullToRefreshEnabled() {
    static BoolPreference preference(QStringLiteral("is_contacts_pull_to_refresh_enabled"), true);
    return preference;
}

StringListPreference &Preferences::filterDiscoverContactsBy() {
    // Has its own key, so changing the filter of the discovery list leaves filterContactsBy and
    // the map filter as they were, although all three start as "all".
    static StringListPreference preference(QStringLiteral("filter_discover_contacts_by"),
                                           QStringList{QStringLiteral("all")});
    return preference;
}

NullableIntPreference &Preferences::filterDiscoverContactsByPathHashSize() {
    // This kind takes only the key. No number is picked as a default, unlike the IntPreference
    // settings.
    static NullableIntPreference preference(QStringLiteral("filter_discover_contacts_by_path_hash_size"));
    return preference;
}

BoolPreference &Preferences::shouldDiscoverListShowAddedContacts() {
    static BoolPreference preference(QStringLiteral("should_discover_list_show_added_contacts"), true);
    return preference;
}

BoolPreference &Preferences::shouldUseDiscoverListInPathViewer() {
    // Off by default and separate from the flag above, which concerns the discovery list itself
    // and not the path viewer.
    static BoolPreference preference(QStringLiteral("should_use_discover_list_in_path_viewer"), false);
    return preference;
}

StringListPreference &Preferences::filterMapContactsBy() {
    static StringListPreference preference(QStringLiteral("filter_map_contacts_by"),
                                           QStringList{QStringLiteral("all")});
    return preference;
}

BoolPreference &Preferences::isMapLastHeardEnabled() {
    static BoolPreference preference(QStringLiteral("is_map_last_heard_enabled"), true);
    return preference;
}

// Map tile sources

StringPreference &Preferences::mapTileEsriSatelliteHost() {
    // A bare host name with no scheme or path, so the code that builds a tile address has to add
    // both. A replacement stored under this key has to keep that form. As a setting, the host can
    // change without rebuilding the program.
    static StringPreference preference(QStringLiteral("map_tile_esri_satellite_host"),
                                       QStringLiteral("server.arcgisonline.com"));
    return preference;
}

StringPreference &Preferences::mapTileOpenStreetMapHost() {
    static StringPreference preference(QStringLiteral("map_tile_open_street_map_host"),
                                       QStringLiteral("tile.openstreetmap.org"));
    return preference;
}

StringPreference &Preferences::mapTileOpenTopoMapHost() {
    static StringPreference preference(QStringLiteral("map_tile_open_topo_map_host"),
                                       QStringLiteral("tile.opentopomap.org"));
    return preference;
}

StringPreference &Preferences::mapTileNzTopo50Host() {
    // The only one of the four hosts with a companion access key setting. A move to a different
    // host has to take that key into account as well.
    static StringPreference preference(QStringLiteral("map_tile_nz_topo50_host"),
                                       QStringLiteral("tiles-cdn.koordinates.com"));
    return preference;
}

StringPreference &Preferences::mapTileNzTopo50AccessKey() {
    static StringPreference preference(QStringLiteral("map_tile_nz_topo50_access_key"),
                                       QStringLiteral("5e0d8a61c4f27b93e8a0d1c6f5b24e7a"));
    return preference;
}

// Tools and remote management

StringListPreference &Preferences::filterTracePathMapContactsBy() {
    // Starts with "repeater" where the other contact filters start with "all", so the default view
    // of this map is the narrower one.
    static StringListPreference preference(QStringLiteral("filter_trace_path_map_contacts_by"),
                                           QStringList{QStringLiteral("repeater")});
    return preference;
}

IntPreference &Preferences::lastSelectedTracePathSegmentSize() {
    // The trace tool, its map form and the ping tool each remember their last size under a
    // separate key. All three start at 1, and a choice made in one does not carry over to the
    // others.
    static IntPreference preference(QStringLiteral("last_selected_trace_path_segment_size"), 1);
    return preference;
}

IntPreference &Preferences::lastSelectedMapTracePathSegmentSize() {
    static IntPreference preference(QStringLiteral("last_selected_map_trace_path_segment_size"), 1);
    return preference;
}

IntPreference &Preferences::lastSelectedPingPathSegmentSize() {
    static IntPreference preference(QStringLiteral("last_selected_ping_path_segment_size"), 1);
    return preference;
}

StringPreference &Preferences::repeaterHealthToolFilterBy() {
    // A single string, unlike the contact filters, which are lists, so it holds one choice at a
    // time.
    static StringPreference preference(QStringLiteral("repeater_health_tool_filter_by"), QStringLiteral("all"));
    return preference;
}

IntPreference &Preferences::repeaterHealthToolConsiderOfflineAfterSeconds() {
    // 43200 seconds is 12 x 60 x 60, or twelve hours. The unit is part of the key, so the value
    // has to stay in seconds: storing 720 for twelve hours in minutes would mean only twelve
    // minutes.
    static IntPreference preference(QStringLiteral("repeater_health_tool_consider_offline_after_seconds"), 43200);
    return preference;
}

BoolPreference &Preferences::isRemoteManagementAutoFetchStatusEnabled() {
    // Off by default, so status is not fetched automatically until this is turned on.
    static BoolPreference preference(QStringLiteral("is_remote_management_auto_fetch_status_enabled"), false);
    return preference;
}

// One-time hints

BoolPreference &Preferences::hasSeenPingRoomServerRequiresRepeatOn() {
    // The hint flags in this group start as false, meaning not yet seen. Nothing here sets them,
    // so the code that shows a hint has to store true afterwards, or the hint would come up again.
    // Storing false brings it back.
    static BoolPreference preference(QStringLiteral("has_seen_ping_room_server_requires_repeat_on"), false);
    return preference;
}

BoolPreference &Preferences::hasSeenRepeaterRegionSelectedInfoBanner() {
    static BoolPreference preference(QStringLiteral("has_seen_repeater_region_selected_info_banner"), false);
    return preference;
}

BoolPreference &Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate() {
    static BoolPreference preference(QStringLiteral("has_seen_trace_path_size_requires_firmware_update"), false);
    return preference;
}

BoolPreference &Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate() {
    // Kept apart from the flag above, so the same firmware notice can appear once in the trace
    // tool and once in its map form.
    static BoolPreference preference(QStringLiteral("has_seen_map_trace_path_size_requires_firmware_update"), false);
    return preference;
}

BoolPreference &Preferences::hasSeenRemoteCliRequiresPermission() {
    static BoolPreference preference(QStringLiteral("has_seen_remote_cli_requires_permission"), false);
    return preference;
}

// Developer, experimental and reporting

BoolPreference &Preferences::isDeveloper() {
    static BoolPreference preference(QStringLiteral("is_developer"), false);
    return preference;
}

BoolPreference &Preferences::isDeveloperNotificationForLaunchEnabled() {
    // Not linked to isDeveloper: changing one leaves the other untouched, so code that wants both
    // conditions has to test both.
    static BoolPreference preference(QStringLiteral("is_developer_notification_for_launch_enabled"), false);
    return preference;
}

BoolPreference &Preferences::isExperimentalFastChannelSyncingEnabled() {
    static BoolPreference preference(QStringLiteral("is_experimental_fast_channel_syncing_enabled"), false);
    return preference;
}

BoolPreference &Preferences::isExperimentalIosBleStateRestorationEnabled() {
    // Starts as true although it is marked experimental, while fast channel syncing above starts
    // as false.
    static BoolPreference preference(QStringLiteral("is_experimental_ios_ble_state_restoration_enabled"), true);
    return preference;
}

BoolPreference &Preferences::isAutoBugReportingEnabled() {
    // On by default, so reporting goes on until someone turns it off.
    static BoolPreference preference(QStringLiteral("is_auto_bug_reporting_enabled"), true);
    return preference;
}
