// Every English text with arguments, read through the generated methods: each pattern with
// arguments put in, both forms of each counting text, and how arguments are written.
#include "generated/i18n/app_localizations.h"
#include "generated/i18n/lookup_app_localizations.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <utility>

namespace {
// One row of the table below: a method's name, a way to call it on a catalogue, and the text the
// call must give. A counting method has one row per count, so the same key can stand in several
// rows.
struct MethodCase {
    // CATALOGUE_METHOD makes this string from the same token it uses for the call, so the name and
    // the method it stands for can't drift apart. It names the row in a failure message and is
    // collected to check that no method was left out.
    const char *key;
    // The arguments are fixed inside the lambda, which hides the methods' differing signatures: a
    // row calling hop_x with 7 and a row calling storage_usage_info with three texts have the same
    // type here. The macro takes the arguments in their own parentheses, as in (7, 12), because a
    // bare comma would split them into two macro arguments.
    std::function<QString(const AppLocalizations &)> call;
    // A view and not a copy, so it must point at text that outlives the table. The rows give it
    // string literals, which last as long as the program; a temporary QString here would leave it
    // dangling.
    QStringView text;
};

// clang-format off
#define CATALOGUE_METHOD(key, arguments, text) MethodCase{#key, [](const AppLocalizations &s) { return s.key arguments; }, text}
// clang-format on

const MethodCase kMethods[] = {
    CATALOGUE_METHOD(are_you_sure_you_want_to_delete_x, (QStringLiteral("North")),
                     u"Are you sure you want to delete 'North'?"),
    CATALOGUE_METHOD(are_you_sure_you_want_to_remove_x, (QStringLiteral("North")),
                     u"Are you sure you want to remove 'North'?"),
    CATALOGUE_METHOD(are_you_sure_you_want_to_revoke_access_for_x, (QStringLiteral("North")),
                     u"Are you sure you want to revoke access for 'North'?"),
    CATALOGUE_METHOD(attempt_x_of_y, (7, 12), u"Attempt 7/12"),
    CATALOGUE_METHOD(auto_add_max_hops_field_label, (0, 63), u"Auto Add Max Hops (0-63)"),
    CATALOGUE_METHOD(auto_add_max_hops_must_be_between_min_max, (0, 63), u"Auto Add Max Hops must be between 0-63"),
    CATALOGUE_METHOD(block_x, (QStringLiteral("North")), u"Block North"),
    CATALOGUE_METHOD(channel_x, (QStringLiteral("North")), u"Channel North"),
    CATALOGUE_METHOD(companion_firmware_x_is_required_to_import_and_export_your_identity_key, (u"v1.7.0+"),
                     u"Companion firmware v1.7.0+ is required to import and export your identity key."),
    CATALOGUE_METHOD(could_not_launch_x, (u"https://example.org/map"), u"Could not launch https://example.org/map"),
    CATALOGUE_METHOD(delete_x, (QStringLiteral("North")), u"Delete North"),
    CATALOGUE_METHOD(delete_x_contacts, (1), u"Delete 1 contact"),
    CATALOGUE_METHOD(delete_x_contacts, (2), u"Delete 2 contacts"),
    CATALOGUE_METHOD(delete_x_contacts, (0), u"Delete 0 contacts"),
    CATALOGUE_METHOD(delete_x_contacts, (21), u"Delete 21 contacts"),
    CATALOGUE_METHOD(deleted_x_contacts, (1), u"Deleted 1 contact"),
    CATALOGUE_METHOD(deleted_x_contacts, (2), u"Deleted 2 contacts"),
    CATALOGUE_METHOD(deleted_x_contacts, (0), u"Deleted 0 contacts"),
    CATALOGUE_METHOD(deleted_x_contacts, (21), u"Deleted 21 contacts"),
    CATALOGUE_METHOD(discovering_x, (u"Alpha"), u"Discovering Alpha"),
    CATALOGUE_METHOD(each_path_entry_must_be_x_bytes, (7, 12),
                     u"Each path entry must be 7-byte (12 hex chars) separated by a comma."),
    CATALOGUE_METHOD(firmware_by, (u"Teodor Brisk"), u"Firmware by Teodor Brisk"),
    CATALOGUE_METHOD(for_prefix_x, (u"Alpha"), u"For Prefix: Alpha"),
    CATALOGUE_METHOD(heard_x_ago, (u"Alpha"), u"Heard Alpha"),
    CATALOGUE_METHOD(heard_x_repeats, (1), u"Heard 1 Repeat"),
    CATALOGUE_METHOD(heard_x_repeats, (2), u"Heard 2 Repeats"),
    CATALOGUE_METHOD(heard_x_repeats, (0), u"Heard 0 Repeats"),
    CATALOGUE_METHOD(heard_x_repeats, (21), u"Heard 21 Repeats"),
    CATALOGUE_METHOD(heard_x_times, (1), u"Heard 1 Time"),
    CATALOGUE_METHOD(heard_x_times, (2), u"Heard 2 Times"),
    CATALOGUE_METHOD(heard_x_times, (0), u"Heard 0 Times"),
    CATALOGUE_METHOD(heard_x_times, (21), u"Heard 21 Times"),
    CATALOGUE_METHOD(hop_x, (7), u"Hop 7"),
    CATALOGUE_METHOD(if_you_forget_your_bluetooth_pin_you_will_need_to_flash_usb_firmware, (u"Alpha"),
                     u"If you forget your bluetooth pin you will need to flash the USB firmware and connect from Alpha "
                     u"to reset it."),
    CATALOGUE_METHOD(import_x_nodes, (1), u"Import 1 Node"),
    CATALOGUE_METHOD(import_x_nodes, (2), u"Import 2 Nodes"),
    CATALOGUE_METHOD(import_x_nodes, (0), u"Import 0 Nodes"),
    CATALOGUE_METHOD(import_x_nodes, (21), u"Import 21 Nodes"),
    CATALOGUE_METHOD(invalid_port_x, (70000), u"Invalid port: 70000"),
    CATALOGUE_METHOD(message_retention_of_x_seconds_cannot_be_used_every_message_is_kept, (-5),
                     u"Message retention of -5 seconds cannot be used: every message is kept."),
    CATALOGUE_METHOD(mobile_app_by, (u"Oren Halvik"), u"Mobile App by Oren Halvik"),
    CATALOGUE_METHOD(must_be_between_x_and_y, (100000, 999999), u"Must be between 100000 and 999999."),
    CATALOGUE_METHOD(nearby_repeaters_can_take_up_to_x_seconds_to_respond, (60),
                     u"Nearby repeaters can take up to 60 seconds to respond."),
    CATALOGUE_METHOD(not_a_number_x, (u"11.5"), u"Not a number: 11.5"),
    CATALOGUE_METHOD(only_x_recently_heard_neighbours_can_be_shown, (8),
                     u"Only 8 recently heard neighbours can be shown."),
    CATALOGUE_METHOD(only_x_results_are_shown, (100), u"Only 100 results are shown"),
    CATALOGUE_METHOD(please_update_to_x_companion_firmware_to_access_this_feature, (u"Alpha"),
                     u"Please update to Alpha companion firmware to access this feature."),
    CATALOGUE_METHOD(please_update_to_x_repeater_firmware_to_access_this_feature, (u"v1.12.0+"),
                     u"Please update to v1.12.0+ repeater firmware to access this feature."),
    CATALOGUE_METHOD(point_x, (QStringLiteral("North")), u"Point North"),
    CATALOGUE_METHOD(remove_x, (QStringLiteral("North")), u"Remove North"),
    CATALOGUE_METHOD(remove_x_nodes, (1), u"Remove 1 node"),
    CATALOGUE_METHOD(remove_x_nodes, (2), u"Remove 2 nodes"),
    CATALOGUE_METHOD(remove_x_nodes, (0), u"Remove 0 nodes"),
    CATALOGUE_METHOD(remove_x_nodes, (21), u"Remove 21 nodes"),
    CATALOGUE_METHOD(removed_x_nodes, (1), u"Removed 1 node"),
    CATALOGUE_METHOD(removed_x_nodes, (2), u"Removed 2 nodes"),
    CATALOGUE_METHOD(removed_x_nodes, (0), u"Removed 0 nodes"),
    CATALOGUE_METHOD(removed_x_nodes, (21), u"Removed 21 nodes"),
    CATALOGUE_METHOD(repeater_firmware_older_than_x_interferes_with_multibyte_path_size_traces, (u"v1.11.0+"),
                     u"Repeater firmware older than v1.11.0+ interferes with multi-byte path size traces. Ensure all "
                     u"repeaters are updated before changing this setting."),
    CATALOGUE_METHOD(search_x_channels, (1), u"Search 1 Channel"),
    CATALOGUE_METHOD(search_x_channels, (2), u"Search 2 Channels"),
    CATALOGUE_METHOD(search_x_channels, (0), u"Search 0 Channels"),
    CATALOGUE_METHOD(search_x_channels, (21), u"Search 21 Channels"),
    CATALOGUE_METHOD(search_x_chats, (1), u"Search 1 Chat"),
    CATALOGUE_METHOD(search_x_chats, (2), u"Search 2 Chats"),
    CATALOGUE_METHOD(search_x_chats, (0), u"Search 0 Chats"),
    CATALOGUE_METHOD(search_x_chats, (21), u"Search 21 Chats"),
    CATALOGUE_METHOD(search_x_contacts, (1), u"Search 1 Contact"),
    CATALOGUE_METHOD(search_x_contacts, (2), u"Search 2 Contacts"),
    CATALOGUE_METHOD(search_x_contacts, (0), u"Search 0 Contacts"),
    CATALOGUE_METHOD(search_x_contacts, (21), u"Search 21 Contacts"),
    CATALOGUE_METHOD(search_x_favourites, (1), u"Search 1 Favourite"),
    CATALOGUE_METHOD(search_x_favourites, (2), u"Search 2 Favourites"),
    CATALOGUE_METHOD(search_x_favourites, (0), u"Search 0 Favourites"),
    CATALOGUE_METHOD(search_x_favourites, (21), u"Search 21 Favourites"),
    CATALOGUE_METHOD(search_x_messages, (1), u"Search 1 Message"),
    CATALOGUE_METHOD(search_x_messages, (2), u"Search 2 Messages"),
    CATALOGUE_METHOD(search_x_messages, (0), u"Search 0 Messages"),
    CATALOGUE_METHOD(search_x_messages, (21), u"Search 21 Messages"),
    CATALOGUE_METHOD(search_x_nodes, (1), u"Search 1 Node"),
    CATALOGUE_METHOD(search_x_nodes, (2), u"Search 2 Nodes"),
    CATALOGUE_METHOD(search_x_nodes, (0), u"Search 0 Nodes"),
    CATALOGUE_METHOD(search_x_nodes, (21), u"Search 21 Nodes"),
    CATALOGUE_METHOD(search_x_participants, (1), u"Search 1 Participant"),
    CATALOGUE_METHOD(search_x_participants, (2), u"Search 2 Participants"),
    CATALOGUE_METHOD(search_x_participants, (0), u"Search 0 Participants"),
    CATALOGUE_METHOD(search_x_participants, (21), u"Search 21 Participants"),
    CATALOGUE_METHOD(search_x_repeaters, (1), u"Search 1 Repeater"),
    CATALOGUE_METHOD(search_x_repeaters, (2), u"Search 2 Repeaters"),
    CATALOGUE_METHOD(search_x_repeaters, (0), u"Search 0 Repeaters"),
    CATALOGUE_METHOD(search_x_repeaters, (21), u"Search 21 Repeaters"),
    CATALOGUE_METHOD(search_x_room_servers, (1), u"Search 1 Room Server"),
    CATALOGUE_METHOD(search_x_room_servers, (2), u"Search 2 Room Servers"),
    CATALOGUE_METHOD(search_x_room_servers, (0), u"Search 0 Room Servers"),
    CATALOGUE_METHOD(search_x_room_servers, (21), u"Search 21 Room Servers"),
    CATALOGUE_METHOD(search_x_sensors, (1), u"Search 1 Sensor"),
    CATALOGUE_METHOD(search_x_sensors, (2), u"Search 2 Sensors"),
    CATALOGUE_METHOD(search_x_sensors, (0), u"Search 0 Sensors"),
    CATALOGUE_METHOD(search_x_sensors, (21), u"Search 21 Sensors"),
    CATALOGUE_METHOD(search_x_users, (1), u"Search 1 User"),
    CATALOGUE_METHOD(search_x_users, (2), u"Search 2 Users"),
    CATALOGUE_METHOD(search_x_users, (0), u"Search 0 Users"),
    CATALOGUE_METHOD(search_x_users, (21), u"Search 21 Users"),
    CATALOGUE_METHOD(select_the_repeaters_your_messages_should_go_through, (7),
                     u"Use the plus button to select the repeaters your messages should go through to reach this "
                     u"contact. Alternatively, you can type the first 7 characters from the start of each repeaters "
                     u"public key for each hop."),
    CATALOGUE_METHOD(sending_attempt_x_of_y, (7, 12), u"Sending (attempt 7/12)"),
    CATALOGUE_METHOD(show_x_of_y_neighbours, (7, 12), u"Showing 7 of 12 neighbours"),
    CATALOGUE_METHOD(showing_x_packets, (1), u"Showing 1 Packet"),
    CATALOGUE_METHOD(showing_x_packets, (2), u"Showing 2 Packets"),
    CATALOGUE_METHOD(showing_x_packets, (0), u"Showing 0 Packets"),
    CATALOGUE_METHOD(showing_x_packets, (21), u"Showing 21 Packets"),
    CATALOGUE_METHOD(some_public_rooms_may_allow_access_with_the_password_x, (u"Alpha"),
                     u"Some public rooms may allow access with the password \"Alpha\"."),
    CATALOGUE_METHOD(storage_usage_info, (u"Alpha", u"Beta", u"Gamma"), u"Alpha used • Beta / Gamma"),
    CATALOGUE_METHOD(trellune_firmware_x_supports_multibyte_path_hashes, (u"v1.14.0+"),
                     u"Trellune firmware v1.14.0+ supports multi-byte path hashes."),
    CATALOGUE_METHOD(unblock_x, (QStringLiteral("North")), u"Unblock North"),
    CATALOGUE_METHOD(unsupported_contact_type_x, (7), u"Unsupported contact type: 7"),
    CATALOGUE_METHOD(updated_x_ago, (QStringLiteral("North")), u"Updated: North"),
    CATALOGUE_METHOD(updating_every_x_seconds, (10), u"Updating every 10 seconds"),
    CATALOGUE_METHOD(x_byte, (7), u"7-byte"),
    CATALOGUE_METHOD(x_byte_paths_can_be_inaccurate, (1), u"1-byte paths can be inaccurate"),
    CATALOGUE_METHOD(x_bytes_per_hop, (1), u"1-byte per hop"),
    CATALOGUE_METHOD(x_bytes_per_hop, (2), u"2-bytes per hop"),
    CATALOGUE_METHOD(x_bytes_per_hop, (0), u"0-bytes per hop"),
    CATALOGUE_METHOD(x_bytes_per_hop, (21), u"21-bytes per hop"),
    CATALOGUE_METHOD(x_contacts_have_the_environment_sensors_permission, (1),
                     u"1 contact has the environment sensors permission"),
    CATALOGUE_METHOD(x_contacts_have_the_environment_sensors_permission, (2),
                     u"2 contacts have the environment sensors permission"),
    CATALOGUE_METHOD(x_contacts_have_the_environment_sensors_permission, (0),
                     u"0 contacts have the environment sensors permission"),
    CATALOGUE_METHOD(x_contacts_have_the_environment_sensors_permission, (21),
                     u"21 contacts have the environment sensors permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_location_permission, (1),
                     u"1 contact has the telemetry location permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_location_permission, (2),
                     u"2 contacts have the telemetry location permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_location_permission, (0),
                     u"0 contacts have the telemetry location permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_location_permission, (21),
                     u"21 contacts have the telemetry location permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_request_permission, (1),
                     u"1 contact has the telemetry request permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_request_permission, (2),
                     u"2 contacts have the telemetry request permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_request_permission, (0),
                     u"0 contacts have the telemetry request permission"),
    CATALOGUE_METHOD(x_contacts_have_the_telemetry_request_permission, (21),
                     u"21 contacts have the telemetry request permission"),
    CATALOGUE_METHOD(x_coverage_layers, (1), u"1 Coverage Layer"),
    CATALOGUE_METHOD(x_coverage_layers, (2), u"2 Coverage Layers"),
    CATALOGUE_METHOD(x_coverage_layers, (0), u"0 Coverage Layers"),
    CATALOGUE_METHOD(x_coverage_layers, (21), u"21 Coverage Layers"),
    CATALOGUE_METHOD(x_days, (1), u"1 Day"),
    CATALOGUE_METHOD(x_days, (2), u"2 Days"),
    CATALOGUE_METHOD(x_days, (0), u"0 Days"),
    CATALOGUE_METHOD(x_days, (21), u"21 Days"),
    CATALOGUE_METHOD(x_has_been_blocked, (QStringLiteral("North")), u"North has been blocked!"),
    CATALOGUE_METHOD(x_has_been_unblocked, (QStringLiteral("North")), u"North has been unblocked!"),
    CATALOGUE_METHOD(x_hops, (1), u"1 hop"),
    CATALOGUE_METHOD(x_hops, (2), u"2 hops"),
    CATALOGUE_METHOD(x_hops, (0), u"0 hops"),
    CATALOGUE_METHOD(x_hops, (21), u"21 hops"),
    CATALOGUE_METHOD(x_hours, (1), u"1 Hour"),
    CATALOGUE_METHOD(x_hours, (2), u"2 Hours"),
    CATALOGUE_METHOD(x_hours, (0), u"0 Hours"),
    CATALOGUE_METHOD(x_hours, (21), u"21 Hours"),
    CATALOGUE_METHOD(x_khz, (62.5), u"62.5 kHz"),
    CATALOGUE_METHOD(x_known_repeaters, (1), u"1 known repeater"),
    CATALOGUE_METHOD(x_known_repeaters, (2), u"2 known repeaters"),
    CATALOGUE_METHOD(x_known_repeaters, (0), u"0 known repeaters"),
    CATALOGUE_METHOD(x_known_repeaters, (21), u"21 known repeaters"),
    CATALOGUE_METHOD(x_messages_blocked, (1), u"1 message blocked"),
    CATALOGUE_METHOD(x_messages_blocked, (2), u"2 messages blocked"),
    CATALOGUE_METHOD(x_messages_blocked, (0), u"0 messages blocked"),
    CATALOGUE_METHOD(x_messages_blocked, (21), u"21 messages blocked"),
    CATALOGUE_METHOD(x_new_messages, (1), u"1 New Message"),
    CATALOGUE_METHOD(x_new_messages, (2), u"2 New Messages"),
    CATALOGUE_METHOD(x_new_messages, (0), u"0 New Messages"),
    CATALOGUE_METHOD(x_new_messages, (21), u"21 New Messages"),
    CATALOGUE_METHOD(x_nodes_discovered, (7, u"Beta"), u"7 Beta Discovered"),
    CATALOGUE_METHOD(x_of_y_bytes_used, (7, 12), u"7/12 bytes used."),
    CATALOGUE_METHOD(x_points, (1), u"1 Point"),
    CATALOGUE_METHOD(x_points, (2), u"2 Points"),
    CATALOGUE_METHOD(x_points, (0), u"0 Points"),
    CATALOGUE_METHOD(x_points, (21), u"21 Points"),
    CATALOGUE_METHOD(x_regions_discovered, (1), u"1 region discovered"),
    CATALOGUE_METHOD(x_regions_discovered, (2), u"2 regions discovered"),
    CATALOGUE_METHOD(x_regions_discovered, (0), u"0 regions discovered"),
    CATALOGUE_METHOD(x_regions_discovered, (21), u"21 regions discovered"),
    CATALOGUE_METHOD(x_repeaters_known_for, (1), u"1 repeater known for"),
    CATALOGUE_METHOD(x_repeaters_known_for, (2), u"2 repeaters known for"),
    CATALOGUE_METHOD(x_repeaters_known_for, (0), u"0 repeaters known for"),
    CATALOGUE_METHOD(x_repeaters_known_for, (21), u"21 repeaters known for"),
    CATALOGUE_METHOD(x_return_hops_have_been_added, (1), u"1 return hop has been added"),
    CATALOGUE_METHOD(x_return_hops_have_been_added, (2), u"2 return hops have been added"),
    CATALOGUE_METHOD(x_return_hops_have_been_added, (0), u"0 return hops have been added"),
    CATALOGUE_METHOD(x_return_hops_have_been_added, (21), u"21 return hops have been added"),
    CATALOGUE_METHOD(x_selected, (7), u"7 Selected"),
    CATALOGUE_METHOD(x_sensors, (1), u"1 Sensor"),
    CATALOGUE_METHOD(x_sensors, (2), u"2 Sensors"),
    CATALOGUE_METHOD(x_sensors, (0), u"0 Sensors"),
    CATALOGUE_METHOD(x_sensors, (21), u"21 Sensors"),
    CATALOGUE_METHOD(x_will_appear_as_theyre_discovered, (u"Alpha"),
                     u"Alpha will appear as they're discovered.\nThis may take a while..."),
};

#undef CATALOGUE_METHOD

// Gives each test a catalogue of its own, which is freed when the test's pointer goes out of
// scope. The locale has a language and no country.
std::unique_ptr<AppLocalizations> englishMethods() { return lookupAppLocalizations(AppLocale(QStringLiteral("en"))); }
} // namespace

// Runs the whole table against one catalogue, then checks that the table itself is complete. A new
// method with arguments therefore fails this test until it gets a row, even when its text is
// right.
TEST(EnglishMethods, EveryPatternWithItsArguments) {
    const auto strings = englishMethods();
    // A set, because counting methods come up once per row: the four rows of x_hops leave one
    // entry.
    QSet<QString> called;
    for (const auto &row : kMethods) {
        // EXPECT and not ASSERT, so that one wrong text doesn't hide the others. The key is added
        // to the message because the line number is the same for every row.
        EXPECT_EQ(row.call(*strings), row.text) << row.key;
        // The key is recorded whether or not the text matched, so a wrong text isn't reported a
        // second time as a missing method. Latin-1 is enough, since the keys are C++ identifiers
        // in plain ASCII.
        called.insert(QString::fromLatin1(row.key));
    }
    // Equality works in both directions: it fails for a method that has no row and for a row whose
    // key isn't listed in methodKeys(). The begin and end iterators come from two separate calls,
    // so this relies on methodKeys() handing out the same list each time.
    EXPECT_EQ(called, QSet<QString>(AppLocalizations::methodKeys().begin(), AppLocalizations::methodKeys().end()));
}

// In English the one form belongs to the number 1 alone. That is a rule of the language and not of
// the pattern: other languages put 0 or 21 with 1, so these counts would show a catalogue that
// used the wrong plural rule.
TEST(EnglishMethods, CountingTextsPickTheOneFormOnlyForOne) {
    const auto strings = englishMethods();
    // Zero takes the plural form in English. Under the Portuguese rule the same pattern gives "0
    // hop", which the language switch test in localized_strings_test.cpp relies on.
    EXPECT_EQ(strings->x_hops(0), u"0 hops");
    EXPECT_EQ(strings->x_hops(1), u"1 hop");
    EXPECT_EQ(strings->x_hops(2), u"2 hops");
    EXPECT_EQ(strings->x_days(1), u"1 Day");
    // 21 ends in 1 but is not 1. A rule that looked at the last digit, as some Slavic languages
    // need, would give "21 Day".
    EXPECT_EQ(strings->x_days(21), u"21 Days");
    // Here the number is joined to the word by a hyphen, and the form still changes behind it:
    // "1-byte" but "3-bytes". Compare x_byte in the table, which has no second form and gives
    // "7-byte".
    EXPECT_EQ(strings->x_bytes_per_hop(1), u"1-byte per hop");
    EXPECT_EQ(strings->x_bytes_per_hop(3), u"3-bytes per hop");
    // Large counts are written as plain digits. A number formatter that groups thousands would
    // give "100,000" and fail here.
    EXPECT_EQ(strings->search_x_contacts(100000), u"Search 100000 Contacts");
}

// Calls the methods with other values than the table does, so that a number written into a pattern
// by mistake would show up as a text that doesn't follow its argument.
TEST(EnglishMethods, TheCallersFixedValues) {
    const auto strings = englishMethods();
    // The two numbers differ, so swapped arguments would show: "attempt 3/2" in place of "attempt
    // 2/3".
    EXPECT_EQ(strings->sending_attempt_x_of_y(2, 3), u"Sending (attempt 2/3)");
    EXPECT_EQ(strings->attempt_x_of_y(4, 10), u"Attempt 4/10");
    // The double quotes belong to the pattern. A caller passes the bare value and must not quote
    // it, or the text would show two pairs.
    EXPECT_EQ(strings->some_public_rooms_may_allow_access_with_the_password_x(u"tamsy"),
              u"Some public rooms may allow access with the password \"tamsy\".");
    // The values are arguments, not part of the text.
    EXPECT_EQ(strings->updating_every_x_seconds(30), u"Updating every 30 seconds");
    // The table calls this with 100000 and 999999. With 1 and 2 the limits must follow the caller,
    // and the full stop after the second number must stay in place.
    EXPECT_EQ(strings->must_be_between_x_and_y(1, 2), u"Must be between 1 and 2.");
    // The same check for the range in brackets, which the table reads as 0-63. The hyphen stands
    // between the limits in the pattern and is not a minus sign of the second number.
    EXPECT_EQ(strings->auto_add_max_hops_field_label(1, 8), u"Auto Add Max Hops (1-8)");
}

// Whole values gain a ".0" and other values keep the digits they have. So 125 becomes "125.0",
// while 31.25 stays "31.25" and is not cut to one place. A fixed number of decimals would break
// one or the other.
TEST(EnglishMethods, DecimalsKeepOneDecimalPlaceAndNoMore) {
    const auto strings = englishMethods();
    // The first member is a double, so a row written as 125 or 1625 reaches x_khz as a
    // floating-point value just like 31.25. The rows cover whole values, one to three decimal
    // places, a negative value and a sum that has no short decimal form: 0.1 + 0.2 is not the
    // double nearest to 0.3, and takes 17 significant digits to tell apart from it.
    const std::pair<double, QStringView> cases[] = {
        {125, u"125.0 kHz"},       {250, u"250.0 kHz"},   {31.25, u"31.25 kHz"},
        {10.4, u"10.4 kHz"},       {7.8, u"7.8 kHz"},     {62.5, u"62.5 kHz"},
        {203.125, u"203.125 kHz"}, {1625, u"1625.0 kHz"}, {0.1 + 0.2, u"0.30000000000000004 kHz"},
        {-41.7, u"-41.7 kHz"},
    };
    // The number is added to the message to tell the rows apart. It goes through the stream's own
    // formatting, so it may be written differently from the text under test.
    for (const auto &[value, text] : cases)
        EXPECT_EQ(strings->x_khz(value), text) << value;
}

// An argument goes into the text as it is: not trimmed, not escaped and not read as a pattern
// itself. The untyped placeholders also take characters and numbers, each with its own way of
// being written.
TEST(EnglishMethods, TextsAndOtherValuesGoInUnchanged) {
    const auto strings = englishMethods();
    // The value looks like a pattern on purpose. Filling placeholders one after another with
    // QString::arg could take the "%1" inside a name for a placeholder, and a brace-based
    // formatter could trip over "{x}". The spaces at both ends must survive as well, since a name
    // may contain them.
    EXPECT_EQ(strings->are_you_sure_you_want_to_remove_x(QStringLiteral("  {x} %1 ")),
              u"Are you sure you want to remove '  {x} %1 '?");
    // A single QChar is written as the letter and not as its code, which would be 66 for B.
    EXPECT_EQ(strings->point_x(QChar(u'B')), u"Point B");
    // An integer is written without a decimal point, unlike the floating-point value passed to
    // delete_x below.
    EXPECT_EQ(strings->channel_x(3), u"Channel 3");
    // A double keeps its ".0" even though the value is whole, following the same rule as x_khz.
    // The argument's type, not its value, decides: 3 gives "3" and 2.0 gives "2.0".
    EXPECT_EQ(strings->delete_x(2.0), u"Delete 2.0");
    // The line break is part of the pattern, so whatever shows this text must cope with two lines.
    EXPECT_EQ(strings->x_will_appear_as_theyre_discovered(u"Repeaters"),
              u"Repeaters will appear as they're discovered.\nThis may take a while...");
    // The words, spaces and separators belong to the pattern and stay whatever the arguments are;
    // nothing is tidied up around them. The escape is the same bullet that the table writes out as
    // a character.
    EXPECT_EQ(strings->storage_usage_info(u"", u"", u""), u" used \u2022  / ");
}

// Methods can also be called by key with a list of arguments, as LocalizedStrings::format does for
// QML. The types are then known only at run time, so values are converted to what the method takes
// where that loses nothing. Otherwise the result is empty and tests false, with no half-filled
// text.
TEST(EnglishMethods, ByNameWithLooselyTypedArguments) {
    const auto strings = englishMethods();
    EXPECT_EQ(strings->text(u"x_hops", {2}), QStringLiteral("2 hops"));
    // A number given as text is converted before the plural form is chosen: "1" has to pick "hop",
    // which comparing the raw argument with the number 1 could miss.
    EXPECT_EQ(strings->text(u"x_hops", {QStringLiteral("1")}), QStringLiteral("1 hop"));
    // A whole double is accepted for a count and written as an integer, "3" and not "3.0". This
    // matters for callers in QML, where JavaScript has a single number type.
    EXPECT_EQ(strings->text(u"x_hops", {3.0}), QStringLiteral("3 hops"));
    // For a decimal parameter the conversion goes the other way: the text "125" becomes a double
    // and so gains its ".0", as in the direct call x_khz(125).
    EXPECT_EQ(strings->text(u"x_khz", {QStringLiteral("125")}), QStringLiteral("125.0 kHz"));
    EXPECT_EQ(strings->text(u"x_khz", {31.25}), QStringLiteral("31.25 kHz"));
    // Each argument is converted by itself, so a number and a numeric text can be mixed in one
    // call.
    EXPECT_EQ(strings->text(u"must_be_between_x_and_y", {100000, QStringLiteral("999999")}),
              QStringLiteral("Must be between 100000 and 999999."));
    // delete_x accepts any text, so here there is no conversion that could fail.
    EXPECT_EQ(strings->text(u"delete_x", {QStringLiteral("Bob")}), QStringLiteral("Delete Bob"));

    // From here on the calls must be refused. A fraction is not rounded or cut off to make a
    // count: 2.5 gives neither "2 hops" nor "3 hops".
    EXPECT_FALSE(strings->text(u"x_hops", {2.5}));
    EXPECT_FALSE(strings->text(u"x_hops", {QStringLiteral("two")}));
    // C++ would turn true into 1 without a word, which would read "1 hop". A boolean is refused
    // instead, as it is more likely a mistake than a count.
    EXPECT_FALSE(strings->text(u"x_hops", {true}));
    // 1e300 is a whole number, so the test for a fraction doesn't catch it; the range must be
    // checked too. The check has to come before the conversion, because converting a double that
    // doesn't fit the integer type is undefined behaviour.
    EXPECT_FALSE(strings->text(u"x_hops", {1e300}));
    // The number of arguments must match exactly. Too few would leave the placeholder without a
    // value.
    EXPECT_FALSE(strings->text(u"x_hops", {}));
    // Too many are refused as well, and the extra one is not silently ignored.
    EXPECT_FALSE(strings->text(u"x_hops", {1, 2}));
    // Text that isn't a number fails for a decimal parameter just as it does for a count; it
    // doesn't fall back to 0.
    EXPECT_FALSE(strings->text(u"x_khz", {QStringLiteral("fast")}));
    // copy_coordinates is a getter. It can be read by name, but only without arguments, so one
    // argument is one too many.
    EXPECT_FALSE(strings->text(u"copy_coordinates", {1}));
    // An unknown key gives an empty result and doesn't throw, so a caller must test the result
    // before using it.
    EXPECT_FALSE(strings->text(u"no_such_key"));
    EXPECT_FALSE(strings->text(u""));
}
