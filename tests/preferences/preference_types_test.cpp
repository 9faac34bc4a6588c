/*
 * Pins down the behaviour of each preference type over a temporary settings file: defaults, set,
 * clear, change signals and the exact text stored. Values go in through the typed object and are
 * checked twice, once through its own get and once through rawValue, which reads the file
 * separately. In the other direction, setRawValue plants text that the typed object then has to
 * decode. Unreadable lists fall back to their default and unreadable custom values to none.
 */
#include "api/response/v1/links_response.h"
#include "objects/tcp_connection_history_entry.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/custom_preference.h"
#include "preferences/int_preference.h"
#include "preferences/json_preference_codec.h"
#include "preferences/nullable_int_preference.h"
#include "preferences/string_list_preference.h"
#include "preferences/string_preference.h"
#include "temporary_preference_store.h"

#include "support/test_support.h"

#include <QSignalSpy>

using testing_support::await;

using PreferenceTypesTest = TemporaryPreferenceStore;

TEST_F(PreferenceTypesTest, BoolSetClearAndChanges) {
    BoolPreference flag(QStringLiteral("flag"), true);
    EXPECT_TRUE(await(flag.get()));
    await(flag.set(false));

    // A listener that subscribes after a set hears only later changes.
    QSignalSpy changes(&flag, &BoolPreference::changed);
    EXPECT_FALSE(await(flag.get()));
    // The value is kept as the word "false", and setting false writes the key instead of removing
    // it.
    EXPECT_EQ(rawValue(QStringLiteral("flag")).toString(), QStringLiteral("false"));
    await(flag.set(true));
    await(flag.clear());
    EXPECT_TRUE(await(flag.get()));
    // The default is true as well, so the read above gives the same result before and after clear.
    // Only the absent key proves that clear removed the value.
    EXPECT_FALSE(rawValue(QStringLiteral("flag")).isValid());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<std::optional<bool>>(), std::optional<bool>(true));
    // Clearing is announced as none, not as the default true that get returns from then on.
    EXPECT_EQ(changes[1][0].value<std::optional<bool>>(), std::nullopt);
}

TEST_F(PreferenceTypesTest, IntReadsDefaultUntilSet) {
    IntPreference number(QStringLiteral("number"), 43200);
    // Reading the default needs no stored key; the 7 set below then replaces it in the file as
    // plain decimal text.
    EXPECT_EQ(await(number.get()), 43200);
    await(number.set(7));
    EXPECT_EQ(await(number.get()), 7);
    EXPECT_EQ(rawValue(QStringLiteral("number")).toString(), QStringLiteral("7"));
}

TEST_F(PreferenceTypesTest, NullableIntSetNoneClearsTheKey) {
    NullableIntPreference size(QStringLiteral("size"));
    QSignalSpy changes(&size, &NullableIntPreference::changed);
    EXPECT_EQ(await(size.get()), std::nullopt);
    await(size.set(2));
    EXPECT_EQ(await(size.get()), 2);
    // For this type none is a value that set accepts, and it acts as a clear: the key leaves the
    // file and the signal carries none.
    await(size.set(std::nullopt));
    EXPECT_EQ(await(size.get()), std::nullopt);
    EXPECT_FALSE(rawValue(QStringLiteral("size")).isValid());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<std::optional<int64_t>>(), std::optional<int64_t>(2));
    EXPECT_EQ(changes[1][0].value<std::optional<int64_t>>(), std::nullopt);
}

// Without a default, an unset string reads as none; with one, it reads as the default. The two
// objects share the store but use different keys, so setting one leaves the other alone.
TEST_F(PreferenceTypesTest, StringWithAndWithoutDefault) {
    StringPreference theme(QStringLiteral("theme"), QStringLiteral("auto"));
    StringPreference language(QStringLiteral("language"), std::nullopt);
    QSignalSpy changes(&theme, &StringPreference::changed);
    EXPECT_EQ(await(theme.get()), QStringLiteral("auto"));
    EXPECT_EQ(await(language.get()), std::nullopt);
    await(theme.set(QStringLiteral("dark")));
    await(language.set(QStringLiteral("pt-BR")));
    EXPECT_EQ(await(theme.get()), QStringLiteral("dark"));
    EXPECT_EQ(await(language.get()), QStringLiteral("pt-BR"));
    await(theme.clear());
    EXPECT_EQ(await(theme.get()), QStringLiteral("auto"));
    // Only the set and the clear of theme count. The set of language goes through another object
    // and does not reach this spy.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<std::optional<QString>>(), QStringLiteral("dark"));
    EXPECT_EQ(changes[1][0].value<std::optional<QString>>(), std::nullopt);
}

TEST_F(PreferenceTypesTest, StringListIsStoredAsCompactJson) {
    StringListPreference list(QStringLiteral("list"), std::nullopt);
    // A list without a default reads as an empty list, not as none, both before the first set and
    // after clear.
    EXPECT_EQ(await(list.get()), QStringList());
    await(list.set({QStringLiteral("b"), QStringLiteral("a \"x\"")}));
    // Order is kept as given ("b" before "a"), no spaces are written, and the inner quotes are
    // escaped as JSON requires.
    EXPECT_EQ(rawValue(QStringLiteral("list")).toString(), QStringLiteral(R"(["b","a \"x\""])"));
    EXPECT_EQ(await(list.get()), (QStringList{QStringLiteral("b"), QStringLiteral("a \"x\"")}));
    await(list.clear());
    EXPECT_EQ(await(list.get()), QStringList());
}

TEST_F(PreferenceTypesTest, StringListAddRemoveContains) {
    // The default ["all"] must play no part here: once a readable list is stored, add and remove
    // work on that list alone.
    StringListPreference list(QStringLiteral("list"), QStringList{QStringLiteral("all")});
    // Stored with spaces so that a rewrite (which is compact) shows.
    setRawValue(QStringLiteral("list"), QStringLiteral(R"([ "a", "b", "a" ])"));

    await(list.add(QStringLiteral("b")));
    // Adding an entry that is already present writes nothing, so the spaces of the planted text
    // are still there.
    EXPECT_EQ(rawValue(QStringLiteral("list")).toString(), QStringLiteral(R"([ "a", "b", "a" ])"));
    EXPECT_TRUE(await(list.contains(QStringLiteral("b"))));
    EXPECT_FALSE(await(list.contains(QStringLiteral("c"))));

    await(list.remove(QStringLiteral("c")));
    // Remove writes the list back even when nothing matched, which is why the text is now compact.
    // The duplicate "a" survives, as lists are not made unique.
    EXPECT_EQ(rawValue(QStringLiteral("list")).toString(), QStringLiteral(R"(["a","b","a"])"));

    // Removes both occurrences: ["a","b","a"] becomes ["b"], and the add below appends to give
    // ["b","c"].
    await(list.remove(QStringLiteral("a")));
    await(list.add(QStringLiteral("c")));
    EXPECT_EQ(await(list.get()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(PreferenceTypesTest, CorruptStringListReadsAsDefault) {
    StringListPreference withDefault(QStringLiteral("filters"), QStringList{QStringLiteral("all")});
    StringListPreference withoutDefault(QStringLiteral("keys"), std::nullopt);
    // In order: no JSON at all, an object, a bare string, a list of numbers, a list with one null,
    // and a list cut off before its closing bracket.
    const char *corrupt[] = {"not json", R"({"a":"b"})", R"("all")", R"([1,2])", R"(["a",null])", "[\"a\""};
    for (const char *stored : corrupt) {
        setRawValue(QStringLiteral("filters"), QString::fromUtf8(stored));
        setRawValue(QStringLiteral("keys"), QString::fromUtf8(stored));
        EXPECT_EQ(await(withDefault.get()), QStringList{QStringLiteral("all")}) << stored;
        EXPECT_EQ(await(withoutDefault.get()), QStringList()) << stored;
        // Two of the texts do contain "a", yet one bad element or a missing bracket discards the
        // whole list, so contains looks in the default ["all"] instead.
        EXPECT_FALSE(await(withDefault.contains(QStringLiteral("a")))) << stored;
    }
    // Adding to a corrupt list starts again from the default.
    await(withDefault.add(QStringLiteral("chat")));
    EXPECT_EQ(await(withDefault.get()), (QStringList{QStringLiteral("all"), QStringLiteral("chat")}));
}

namespace {
// The braces construct the result in place, so no copy or move of the preference is needed. The
// decoder and encoder fix the stored shape: one JSON object here, a JSON array in
// historyPreference.
CustomPreference<LinksResponse> linksPreference() {
    return {QStringLiteral("links"), json_preference_codec::decodeObject<LinksResponse>,
            json_preference_codec::encodeObject<LinksResponse>};
}
CustomPreference<QList<TcpConnectionHistoryEntry>> historyPreference() {
    return {QStringLiteral("history"), json_preference_codec::decodeList<TcpConnectionHistoryEntry>,
            json_preference_codec::encodeList<TcpConnectionHistoryEntry>};
}
} // namespace

TEST_F(PreferenceTypesTest, CustomRoundTripAndChanges) {
    auto links = linksPreference();
    // The listener writes into this vector by reference, so it must outlive the subscription.
    std::vector<std::optional<LinksResponse>> heard;
    QObject context;
    links.onChanged(&context, [&](const std::optional<LinksResponse> &value) { heard.push_back(value); });

    EXPECT_EQ(await(links.get()), std::nullopt);
    const LinksResponse value{
        .linkSections = QList<LinkSection>{
            {.title = QStringLiteral("Docs"),
             .links = QList<Link>{{.title = QStringLiteral("Site"), .url = QStringLiteral("https://example.org")}}}}};
    await(links.set(value));
    EXPECT_EQ(await(links.get()), value);
    await(links.clear());
    EXPECT_EQ(await(links.get()), std::nullopt);
    // The initial read of an unset key is not a change; only the set and the clear are heard.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], value);
    EXPECT_EQ(heard[1], std::nullopt);
}

TEST_F(PreferenceTypesTest, CustomSetNoneStoresJsonNull) {
    auto history = historyPreference();
    await(history.set(QList<TcpConnectionHistoryEntry>{{.host = QStringLiteral("10.0.0.2")}}));
    // Members left unset are omitted from the stored object, so an entry with only a host has a
    // single key.
    EXPECT_EQ(rawValue(QStringLiteral("history")).toString(), QStringLiteral(R"([{"host":"10.0.0.2"}])"));
    await(history.set(std::nullopt));
    // Unlike NullableIntPreference, setting none on a custom preference keeps the key and stores
    // the JSON word null. Reading that back gives none, the same as for an absent key.
    EXPECT_EQ(rawValue(QStringLiteral("history")).toString(), QStringLiteral("null"));
    EXPECT_EQ(await(history.get()), std::nullopt);
}

TEST_F(PreferenceTypesTest, UnreadableCustomValueReadsAsNone) {
    auto history = historyPreference();
    auto links = linksPreference();
    // The third text has one good entry and one bad one: the good entry is not salvaged. The last
    // has a number where port is text.
    const char *badHistory[] = {"not json", R"({"host":"a"})", R"([{"host":"a"},"b"])", R"([{"port":5000}])"};
    for (const char *stored : badHistory) {
        setRawValue(QStringLiteral("history"), QString::fromUtf8(stored));
        EXPECT_EQ(await(history.get()), std::nullopt) << stored;
    }
    // The faults lie at growing depth: broken syntax, the wrong outer type, an object in place of
    // the section list, and a number for the url of one link. Each makes the whole value none.
    const char *badLinks[] = {"{", "[]", R"({"link_sections":{}})", R"({"link_sections":[{"links":[{"url":1}]}]})"};
    for (const char *stored : badLinks) {
        setRawValue(QStringLiteral("links"), QString::fromUtf8(stored));
        EXPECT_EQ(await(links.get()), std::nullopt) << stored;
    }
}

TEST_F(PreferenceTypesTest, SelfInfoIsStoredInItsOwnKeyOrder) {
    auto &selfInfo = Preferences::currentSelfInfo();
    // Numbers not named here keep their initial value and are stored as 0, which the expected text
    // below relies on.
    await(selfInfo.set(SelfInfoResponse{.publicKey = QByteArray(32, '\x01'), .name = QStringLiteral("n")}));
    const QString stored = rawValue(selfInfo.key).toString();
    // Each key byte is written as two hex digits, so 32 bytes of value 1 begin "0101". The check
    // covers the order of the first four members as well as their values.
    EXPECT_TRUE(stored.startsWith(QStringLiteral(R"({"type":0,"tx_power":0,"max_tx_power":0,"public_key":"0101)")))
        << stored.toStdString();
    // A record that lacks a member reads as none.
    setRawValue(selfInfo.key, QString(stored).replace(QStringLiteral("\"radio_cr\""), QStringLiteral("\"other\"")));
    // Renaming the key leaves valid JSON that merely lacks radio_cr, so this member is required;
    // it is not filled in with 0.
    EXPECT_EQ(await(selfInfo.get()), std::nullopt);
}
