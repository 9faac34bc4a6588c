/*
 * Holds the application's settings to fixed tables of stored key and default, one table per value
 * type. Each row names an accessor of Preferences, and the tests walk the tables to compare keys,
 * to read defaults from an empty store, and to write a changed value and read it back from a copy
 * of the file. The four settings with structured values have no table and are handled one by one
 * next to the loops. A setting is covered only once it has a row here or a line of its own in the
 * tests.
 */
#include "preferences.h"
#include "temporary_preference_store.h"

#include "support/test_support.h"

#include <QFile>

#include <initializer_list>

using testing_support::await;

// Every setting with its key and default, as the application has always
// stored them.
namespace {
struct BoolCase {
    // A pointer to the accessor and not a reference to the preference: building the table calls
    // nothing, and the accessor first runs inside a test, after the fixture has opened its store.
    BoolPreference &(*preference)();
    const char *key;
    bool defaultValue;
};
// The key is written out because it cannot be derived from the accessor's name:
// shouldUseCompanionTimestampForDms, for instance, is stored under
// should_use_companion_timestamps_for_dms, with a plural.
const BoolCase boolCases[] = {
    {&Preferences::shouldShowBleSignalStrengthOnConnectScreen, "should_show_ble_signal_strength_on_connect_screen",
     false},
    {&Preferences::tcpConnectScreenAutoReconnect, "tcp_connect_screen_auto_reconnect", false},
    {&Preferences::configOnboardingEnabled, "config_onboarding_enabled", true},
    {&Preferences::configRemoteManagementRepeatersGuestLoginEnabled,
     "config_remote_management_repeaters_guest_login_enabled", true},
    {&Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled,
     "config_remote_management_repeaters_flood_routed_guest_login_enabled", true},
    {&Preferences::showChatPreviews, "show_chat_previews", true},
    {&Preferences::shouldJumpToOldestUnreadMessage, "should_jump_to_oldest_unread_message", true},
    {&Preferences::shouldKeepScreenOnWhileViewingMessages, "should_keep_screen_on_while_viewing_messages", false},
    {&Preferences::shouldSaveDraftMessages, "should_save_draft_messages", true},
    {&Preferences::shouldAutoFocusMessageComposer, "should_auto_focus_message_composer", false},
    {&Preferences::shouldMarkDeliveredForIncompleteAckPath, "should_mark_delivered_for_incomplete_ack_path", true},
    {&Preferences::shouldShowChannelMessageHops, "should_show_channel_message_hops", true},
    {&Preferences::shouldShowChannelMessagePathHashSizes, "should_show_channel_message_path_hash_sizes", true},
    {&Preferences::shouldShowChannelMessageRegionScopes, "should_show_channel_message_region_scopes", false},
    {&Preferences::shouldUseCompanionTimestampForDms, "should_use_companion_timestamps_for_dms", false},
    {&Preferences::shouldUseCompanionTimestampForCliCommands, "should_use_companion_timestamps_for_cli_commands",
     false},
    {&Preferences::isContactMessageNotificationsEnabled, "is_contact_message_notifications_enabled", true},
    {&Preferences::isChannelMessageNotificationsEnabled, "is_channel_message_notifications_enabled", true},
    {&Preferences::isRoomMessageNotificationsEnabled, "is_room_message_notifications_enabled", true},
    {&Preferences::isNewContactDiscoveredNotificationsEnabled, "is_new_contact_discovered_notifications_enabled", true},
    {&Preferences::isNewMessagesWhileDisconnectedNotificationsEnabled,
     "is_new_messages_while_disconnected_notifications_enabled", true},
    {&Preferences::isContactsFullNotificationsEnabled, "is_contacts_full_notifications_enabled", true},
    {&Preferences::isContactsListShowPublicKeyEnabled, "is_contacts_list_show_public_key_enabled", true},
    {&Preferences::isContactsPullToRefreshEnabled, "is_contacts_pull_to_refresh_enabled", true},
    {&Preferences::shouldDiscoverListShowAddedContacts, "should_discover_list_show_added_contacts", true},
    {&Preferences::shouldUseDiscoverListInPathViewer, "should_use_discover_list_in_path_viewer", false},
    {&Preferences::isMapLastHeardEnabled, "is_map_last_heard_enabled", true},
    {&Preferences::isRemoteManagementAutoFetchStatusEnabled, "is_remote_management_auto_fetch_status_enabled", false},
    {&Preferences::hasSeenPingRoomServerRequiresRepeatOn, "has_seen_ping_room_server_requires_repeat_on", false},
    {&Preferences::hasSeenRepeaterRegionSelectedInfoBanner, "has_seen_repeater_region_selected_info_banner", false},
    {&Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate, "has_seen_trace_path_size_requires_firmware_update",
     false},
    {&Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate,
     "has_seen_map_trace_path_size_requires_firmware_update", false},
    {&Preferences::hasSeenRemoteCliRequiresPermission, "has_seen_remote_cli_requires_permission", false},
    {&Preferences::isDeveloper, "is_developer", false},
    {&Preferences::isDeveloperNotificationForLaunchEnabled, "is_developer_notification_for_launch_enabled", false},
    {&Preferences::isExperimentalFastChannelSyncingEnabled, "is_experimental_fast_channel_syncing_enabled", false},
    {&Preferences::isExperimentalIosBleStateRestorationEnabled, "is_experimental_ios_ble_state_restoration_enabled",
     true},
    {&Preferences::isAutoBugReportingEnabled, "is_auto_bug_reporting_enabled", true},
};

struct IntCase {
    IntPreference &(*preference)();
    const char *key;
    // As wide as the values IntPreference handles, so the sum with 1000 in the restart test is
    // also done in 64 bits.
    int64_t defaultValue;
};
// Every default lies far below the 64-bit limit, which leaves room for the 1000 that the restart
// test adds.
const IntCase intCases[] = {
    {&Preferences::dmMaxDirectPathAttempts, "dm_max_direct_path_attempts", 4},
    {&Preferences::dmMaxFloodPathAttempts, "dm_max_flood_path_attempts", 4},
    {&Preferences::lastSelectedTracePathSegmentSize, "last_selected_trace_path_segment_size", 1},
    {&Preferences::lastSelectedMapTracePathSegmentSize, "last_selected_map_trace_path_segment_size", 1},
    {&Preferences::lastSelectedPingPathSegmentSize, "last_selected_ping_path_segment_size", 1},
    {&Preferences::repeaterHealthToolConsiderOfflineAfterSeconds, "repeater_health_tool_consider_offline_after_seconds",
     43200},
};

struct StringCase {
    StringPreference &(*preference)();
    const char *key;
    // A pointer can tell "no default" apart from a default that is text, which a plain string
    // member could not.
    const char *defaultValue; // nullptr: none
};
// The last used port belongs here and not among the integers, because it is stored and read as
// text.
const StringCase stringCases[] = {
    {&Preferences::appLanguage, "app_language", nullptr},
    {&Preferences::appTheme, "app_theme", "auto"},
    {&Preferences::lastSelectedConnectionTab, "last_selected_connection_tab", nullptr},
    {&Preferences::bleAutoConnectDeviceName, "ble_auto_connect_device_name", nullptr},
    {&Preferences::tcpConnectScreenLastUsedHost, "tcp_connect_screen_last_used_host", nullptr},
    {&Preferences::tcpConnectScreenLastUsedPort, "tcp_connect_screen_last_used_port", nullptr},
    {&Preferences::configConnectScreenInfoMessage, "config_connect_screen_info_message", nullptr},
    {&Preferences::configSuggestedRadioSettingsInfoMessage, "config_suggested_radio_settings_info_message", nullptr},
    {&Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage,
     "config_remote_management_repeaters_guest_login_disabled_message", nullptr},
    {&Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage,
     "config_remote_management_repeaters_flood_routed_guest_login_disabled_message", nullptr},
    {&Preferences::orderContactsBy, "order_contacts_by", nullptr},
    {&Preferences::orderChannelsBy, "order_channels_by", nullptr},
    {&Preferences::repeaterHealthToolFilterBy, "repeater_health_tool_filter_by", "all"},
    {&Preferences::mapTileEsriSatelliteHost, "map_tile_esri_satellite_host", "server.arcgisonline.com"},
    {&Preferences::mapTileOpenStreetMapHost, "map_tile_open_street_map_host", "tile.openstreetmap.org"},
    {&Preferences::mapTileOpenTopoMapHost, "map_tile_open_topo_map_host", "tile.opentopomap.org"},
    {&Preferences::mapTileNzTopo50Host, "map_tile_nz_topo50_host", "tiles-cdn.koordinates.com"},
    {&Preferences::mapTileNzTopo50AccessKey, "map_tile_nz_topo50_access_key", "5e8ee0b454819df4ae1873f93eb2ac2a"},
};

// Has no default member: a setting of this type reads as none until it is set.
struct NullableIntCase {
    NullableIntPreference &(*preference)();
    const char *key;
};
const NullableIntCase nullableIntCases[] = {
    {&Preferences::filterDiscoverContactsByPathHashSize, "filter_discover_contacts_by_path_hash_size"},
};

struct StringListCase {
    StringListPreference &(*preference)();
    const char *key;
    // An initializer_list does not own its elements. The braced lists written in the table live as
    // long as the table itself, which is static, so they are still valid when the tests read them.
    std::initializer_list<const char *> defaultValue;
};
// Empty braces mean that the setting reads as an empty list on a fresh store. A string list never
// reads as none, so no marker such as the nullptr of StringCase is needed.
const StringListCase stringListCases[] = {
    {&Preferences::onboardedPublicKeys, "onboarded_public_keys", {}},
    {&Preferences::configRemoteManagementRepeatersGuestLoginPasswords,
     "config_remote_management_repeaters_guest_login_passwords",
     {""}},
    {&Preferences::filterContactsBy, "filter_contacts_by", {"all"}},
    {&Preferences::filterDiscoverContactsBy, "filter_discover_contacts_by", {"all"}},
    {&Preferences::filterMapContactsBy, "filter_map_contacts_by", {"all"}},
    {&Preferences::filterTracePathMapContactsBy, "filter_trace_path_map_contacts_by", {"repeater"}},
};

// Turns the literals of a row into the type that get returns, so that the two can be compared
// directly. An empty row gives an empty list.
QStringList toList(std::initializer_list<const char *> texts) {
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}
} // namespace

using PreferencesCatalogueTest = TemporaryPreferenceStore;

// A key is the only link between a setting and its value in an existing file. If one changed, the
// old value would no longer be found and the setting would fall back to its default, so a failure
// here means stored settings would be lost.
TEST_F(PreferencesCatalogueTest, KeysAreAsStored) {
    // Reads only the key member, so no value is fetched or stored. The keys are plain ASCII, which
    // QLatin1String compares without conversion.
    for (const auto &c : boolCases)
        EXPECT_EQ(c.preference().key, QLatin1String(c.key));
    for (const auto &c : intCases)
        EXPECT_EQ(c.preference().key, QLatin1String(c.key));
    for (const auto &c : stringCases)
        EXPECT_EQ(c.preference().key, QLatin1String(c.key));
    for (const auto &c : nullableIntCases)
        EXPECT_EQ(c.preference().key, QLatin1String(c.key));
    for (const auto &c : stringListCases)
        EXPECT_EQ(c.preference().key, QLatin1String(c.key));
    // These settings each hold a different value type, so their accessors have different
    // signatures and cannot share one table.
    EXPECT_EQ(Preferences::tcpConnectionHistory().key, QStringLiteral("tcp_connection_history"));
    EXPECT_EQ(Preferences::currentSelfInfo().key, QStringLiteral("current_self_info"));
    EXPECT_EQ(Preferences::configSuggestedRadioSettingsEntries().key,
              QStringLiteral("config_suggested_radio_settings_entries"));
    EXPECT_EQ(Preferences::configLinks().key, QStringLiteral("config_links"));
}

// Relies on the fixture having opened an empty file for this test alone; a value left over from
// another test would hide a wrong default. The key is printed on failure, since the loop itself
// does not tell which row broke.
TEST_F(PreferencesCatalogueTest, FreshStoreReadsEveryDefault) {
    for (const auto &c : boolCases)
        EXPECT_EQ(await(c.preference().get()), c.defaultValue) << c.key;
    for (const auto &c : intCases)
        EXPECT_EQ(await(c.preference().get()), c.defaultValue) << c.key;
    for (const auto &c : stringCases) {
        // Both branches become std::optional<QString>, so a row without a default expects none and
        // not empty text.
        const auto expected = c.defaultValue ? std::optional(QString::fromUtf8(c.defaultValue)) : std::nullopt;
        EXPECT_EQ(await(c.preference().get()), expected) << c.key;
    }
    for (const auto &c : nullableIntCases)
        EXPECT_EQ(await(c.preference().get()), std::nullopt) << c.key;
    for (const auto &c : stringListCases)
        EXPECT_EQ(await(c.preference().get()), toList(c.defaultValue)) << c.key;
    // The structured settings have no default value and read as none while their key is absent.
    EXPECT_EQ(await(Preferences::tcpConnectionHistory().get()), std::nullopt);
    EXPECT_EQ(await(Preferences::currentSelfInfo().get()), std::nullopt);
    EXPECT_EQ(await(Preferences::configSuggestedRadioSettingsEntries().get()), std::nullopt);
    EXPECT_EQ(await(Preferences::configLinks().get()), std::nullopt);
}

// Gives every setting a value that differs from its default, then reads all of them from a second
// file. The difference matters: a value that was silently not saved would read as its default and
// fail the comparison.
TEST_F(PreferencesCatalogueTest, EveryValuePersistsAcrossARestart) {
    // The port is text here too, as in the last used port setting.
    const QList<TcpConnectionHistoryEntry> history{
        {.name = QStringLiteral("Home"), .host = QStringLiteral("192.168.1.5"), .port = QStringLiteral("5000")}};
    // Includes a nested object, so the trip to disk and back covers more than one level of
    // encoding.
    const QList<SuggestedRadioSetting> suggested{{.title = QStringLiteral("EU"),
                                                  .description = QStringLiteral("Narrow"),
                                                  .frequency = QStringLiteral("869.618"),
                                                  .spreadingFactor = QStringLiteral("8"),
                                                  .bandwidth = QStringLiteral("62.5"),
                                                  .codingRate = QStringLiteral("8"),
                                                  .networkSettings = NetworkSettings{.pathHashSize = 2}}};
    // Negative numbers and a non-ASCII name are included because a lost sign or a wrong text
    // encoding would change them. The numbers are all non-zero, so a member dropped in storage
    // could not pass as an untouched 0.
    const SelfInfoResponse selfInfo{.type = 1,
                                    .txPower = -4,
                                    .maxTxPower = 22,
                                    .publicKey = QByteArray(32, '\x5a'),
                                    .advLat = -36848461,
                                    .advLon = 174763336,
                                    .radioFreq = 869618,
                                    .radioBw = 62500,
                                    .radioSf = 8,
                                    .radioCr = 8,
                                    .name = QStringLiteral("Base \u00e9")};
    // The section has a title but no links: an absent member has to come back as absent for the
    // final comparison to hold.
    const LinksResponse links{.linkSections = QList<LinkSection>{{.title = QStringLiteral("Community")}}};

    // Every write is awaited before the next begins, so by the time the file is copied none is
    // still under way.
    for (const auto &c : boolCases)
        await(c.preference().set(!c.defaultValue));
    // Gives 1004 for a default of 4 and 44200 for 43200, so no row can land on its own default.
    for (const auto &c : intCases)
        await(c.preference().set(c.defaultValue + 1000));
    // The key is part of the value. If two settings shared a key, the later write would win and
    // the earlier row would read back the wrong name.
    for (const auto &c : stringCases)
        await(c.preference().set(QStringLiteral("value of ") + QLatin1String(c.key)));
    // The default is none, so any number would do to show that a value was stored.
    for (const auto &c : nullableIntCases)
        await(c.preference().set(3));
    // As with the strings, the first element names the row, so a value that ended up under another
    // key is noticed.
    for (const auto &c : stringListCases)
        await(c.preference().set({QLatin1String(c.key), QStringLiteral("x")}));
    await(Preferences::tcpConnectionHistory().set(history));
    await(Preferences::currentSelfInfo().set(selfInfo));
    await(Preferences::configSuggestedRadioSettingsEntries().set(suggested));
    await(Preferences::configLinks().set(links));

    // The next start reads the file from disk (a copy, so nothing cached in
    // this process can answer instead).
    const QString restarted = pathInTemporaryFolder(QStringLiteral("restarted.ini"));
    // QFile::copy returns false instead of overwriting an existing file. Stopping here avoids a
    // long list of misleading mismatches below.
    ASSERT_TRUE(QFile::copy(filePath(), restarted));
    // Must come after the copy, since it switches the store that the accessors use. The
    // preferences are not set again, so what they return from here on can only come from the
    // copied file.
    PreferenceStore::open(restarted);

    // The loops repeat the expressions used for writing; a change to a value above has to be made
    // here as well.
    for (const auto &c : boolCases)
        EXPECT_EQ(await(c.preference().get()), !c.defaultValue) << c.key;
    for (const auto &c : intCases)
        EXPECT_EQ(await(c.preference().get()), c.defaultValue + 1000) << c.key;
    for (const auto &c : stringCases) {
        EXPECT_EQ(await(c.preference().get()), QStringLiteral("value of ") + QLatin1String(c.key)) << c.key;
    }
    for (const auto &c : nullableIntCases)
        EXPECT_EQ(await(c.preference().get()), 3) << c.key;
    for (const auto &c : stringListCases) {
        // The order counts in this comparison: the key first, then "x".
        EXPECT_EQ(await(c.preference().get()), (QStringList{QLatin1String(c.key), QStringLiteral("x")})) << c.key;
    }
    // These compare whole structures, nested members included, against the objects built at the
    // start of the test.
    EXPECT_EQ(await(Preferences::tcpConnectionHistory().get()), history);
    EXPECT_EQ(await(Preferences::currentSelfInfo().get()), selfInfo);
    EXPECT_EQ(await(Preferences::configSuggestedRadioSettingsEntries().get()), suggested);
    EXPECT_EQ(await(Preferences::configLinks().get()), links);
}
