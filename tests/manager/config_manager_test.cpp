/*
 * Checks how fetched configuration and link answers change the stored preferences. A local HTTPS
 * server hands out queued answers in turn, each fetch goes through an API object pointed at it,
 * and the outcome is read back from the preferences. The configuration tests first store known
 * values, then compare the whole record, so a change to a preference that should have been left
 * alone shows as well. The links have a preference of their own, outside that record, and are
 * compared separately.
 */
#include "manager/config_manager.h"

#include "../api/api_test_fixture.h"
#include "preferences.h"
#include "preferences/temporary_preference_store.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::HttpsTestServer;
using testing_support::ScriptedResponse;

namespace {

// The configuration preferences as one comparable record.
struct ConfigState {
    // For the optional texts, no value and an empty string compare unequal, so a cleared message
    // can be told from one set to empty text.
    std::optional<QString> connectInfo;
    bool onboarding;
    bool guestLogin;
    std::optional<QString> guestDisabled;
    QStringList guestPasswords;
    bool floodGuestLogin;
    std::optional<QString> floodGuestDisabled;
    std::optional<QString> suggestedInfo;
    std::optional<QList<SuggestedRadioSetting>> suggestedEntries;

    // The defaulted comparison covers each field, so a new one is compared at once, but readState
    // must fill it and storeKnownState must give it a value.
    bool operator==(const ConfigState &) const = default;
};

// The initialisers are matched by position and must follow the field order of ConfigState.
// Neighbours of the same type, such as onboarding and guestLogin, would still compile when
// swapped.
ConfigState readState() {
    return {
        await(Preferences::configConnectScreenInfoMessage().get()),
        await(Preferences::configOnboardingEnabled().get()),
        await(Preferences::configRemoteManagementRepeatersGuestLoginEnabled().get()),
        await(Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage().get()),
        await(Preferences::configRemoteManagementRepeatersGuestLoginPasswords().get()),
        await(Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().get()),
        await(Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage().get()),
        await(Preferences::configSuggestedRadioSettingsInfoMessage().get()),
        await(Preferences::configSuggestedRadioSettingsEntries().get()),
    };
}

// The last member, the network settings, stays empty, so this preset differs there too from the
// one a case receives.
const SuggestedRadioSetting kStoredPreset{QStringLiteral("Old"), QStringLiteral("Stored"), QStringLiteral("915.0"),
                                          QStringLiteral("10"),  QStringLiteral("250"),    QStringLiteral("5"),
                                          std::nullopt};

// Every preference holds a value other than its default.
ConfigState storeKnownState() {
    await(Preferences::configConnectScreenInfoMessage().set(QStringLiteral("stored info")));
    // Must be false: the case that sends null expects true, and with true already stored, a reset
    // to the default would look the same as no change.
    await(Preferences::configOnboardingEnabled().set(false));
    await(Preferences::configRemoteManagementRepeatersGuestLoginEnabled().set(false));
    await(
        Preferences::configRemoteManagementRepeatersGuestLoginDisabledMessage().set(QStringLiteral("stored disabled")));
    // One entry, so that both a longer list and an empty one from the server show as a change.
    await(Preferences::configRemoteManagementRepeatersGuestLoginPasswords().set({QStringLiteral("stored")}));
    await(Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().set(false));
    await(Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage().set(
        QStringLiteral("stored flood")));
    await(Preferences::configSuggestedRadioSettingsInfoMessage().set(QStringLiteral("stored suggested")));
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{kStoredPreset}));
    // Expectations start from what the preferences return, not from the values passed in above, so
    // the later comparison sees only what the fetch changed.
    return readState();
}

class ConfigManagerTest : public TemporaryPreferenceStore {
protected:
    // GoogleTest builds a new fixture for each test, so the queue of answers and the recorded
    // requests start afresh; the request count checked below relies on that.
    HttpsTestServer server;
};

TEST_F(ConfigManagerTest, EachAnswerGivesThePreferenceStatesOfItsSections) {
    struct Case {
        const char *name;
        QByteArray answer;
        // Turns the stored state into the expected one. An empty body means the answer must change
        // nothing.
        std::function<void(ConfigState &)> expectedChange;
    };
    // The parsed form of the preset in the "suggested settings" answer: the radio values stay
    // text, and a path_hash_size of 2 becomes NetworkSettings{2}.
    const SuggestedRadioSetting eu{QStringLiteral("EU"), QStringLiteral("Europe"), QStringLiteral("869.525"),
                                   QStringLiteral("11"), QStringLiteral("250"),    QStringLiteral("5"),
                                   NetworkSettings{2}};
    // Absence has a different effect by section. A connect screen without a message clears the
    // stored one, while absent repeater or suggested settings members keep theirs.
    const std::vector<Case> cases = {
        {"no config", R"({})", [](ConfigState &) {}},
        {"config null", R"({"config": null})", [](ConfigState &) {}},
        {"empty config keeps everything", R"({"config": {}})", [](ConfigState &) {}},
        {"empty connect screen clears its message", R"({"config": {"connect_screen": {}}})",
         [](ConfigState &s) { s.connectInfo.reset(); }},
        {"connect screen message", R"({"config": {"connect_screen": {"info_message": "Hello"}}})",
         [](ConfigState &s) { s.connectInfo = QStringLiteral("Hello"); }},
        {"onboarding null restores the default", R"({"config": {"onboarding": {"enabled": null}}})",
         [](ConfigState &s) { s.onboarding = true; }},
        {"onboarding true", R"({"config": {"onboarding": {"enabled": true}}})",
         [](ConfigState &s) { s.onboarding = true; }},
        {"remote management without repeaters", R"({"config": {"remote_management": {}}})", [](ConfigState &) {}},
        {"repeater members present set, absent keep",
         R"({"config": {"remote_management": {"repeaters": {"guest_login_enabled": true,
            "guest_login_passwords": ["", "guest"], "flood_routed_guest_login_disabled_message": "Use direct",
            "guest_login_disabled_message": null}}}})",
         [](ConfigState &s) {
             // guestDisabled keeps "stored disabled" although the answer names it with null: here
             // null counts as absent, unlike onboarding, where it restores the default.
             s.guestLogin = true;
             // The empty password is an entry like the other and must survive.
             s.guestPasswords = {QStringLiteral(""), QStringLiteral("guest")};
             s.floodGuestDisabled = QStringLiteral("Use direct");
         }},
        {"every repeater member",
         R"({"config": {"remote_management": {"repeaters": {"guest_login_enabled": true,
            "guest_login_passwords": [], "guest_login_disabled_message": "Off",
            "flood_routed_guest_login_enabled": true, "flood_routed_guest_login_disabled_message": "Off too"}}}})",
         [](ConfigState &s) {
             s.guestLogin = true;
             // An empty list is a value, not an absence: it replaces the stored password.
             s.guestPasswords = {};
             s.guestDisabled = QStringLiteral("Off");
             s.floodGuestLogin = true;
             s.floodGuestDisabled = QStringLiteral("Off too");
         }},
        {"suggested settings",
         R"({"config": {"suggested_radio_settings": {"info_message": "Pick one", "entries": [{"title": "EU",
            "description": "Europe", "frequency": "869.525", "spreading_factor": "11", "bandwidth": "250",
            "coding_rate": "5", "network_settings": {"path_hash_size": 2}}]}}})",
         [eu](ConfigState &s) {
             s.suggestedInfo = QStringLiteral("Pick one");
             // The received list replaces the stored one; the old preset is not kept beside it.
             s.suggestedEntries = QList<SuggestedRadioSetting>{eu};
         }},
        {"suggested settings without members keep theirs", R"({"config": {"suggested_radio_settings": {}}})",
         [](ConfigState &) {}},
        {"a preset with a number for a text fails the whole configuration",
         R"({"config": {"connect_screen": {"info_message": "Not stored"}, "suggested_radio_settings": {"entries":
            [{"title": "EU", "description": "", "frequency": 869.525, "spreading_factor": "11",
            "bandwidth": "250", "coding_rate": "5"}]}}})",
         [](ConfigState &) {}},
        {"a preset without a required member fails the whole configuration",
         R"({"config": {"onboarding": {"enabled": true}, "suggested_radio_settings": {"entries": [{"title": "EU"}]}}})",
         [](ConfigState &) {}},
    };
    API api(api_test::options(server.url()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew for each case, since the one before may have changed it. This keeps the
        // cases independent of their order.
        ConfigState expected = storeKnownState();
        c.expectedChange(expected);
        // One answer for one fetch keeps the rounds in step; a leftover would go to the next case.
        server.enqueue(ScriptedResponse::json(200, c.answer));
        await(ConfigManager::fetchAndUpdateConfig(api));
        // In the two failing cases this also shows that nothing is stored piecemeal: "Not stored"
        // is a valid message, yet connectInfo must still be "stored info" because a preset in the
        // same answer is malformed.
        EXPECT_EQ(readState(), expected);
    }
}

TEST_F(ConfigManagerTest, FailedFetchesChangeNothing) {
    const ConfigState stored = storeKnownState();
    const LinksResponse storedLinks{QList<LinkSection>{{QStringLiteral("Stored"), QList<Link>{}}}};
    await(Preferences::configLinks().set(storedLinks));

    // The order matches the calls below: the configuration gets 503 and then HTML with status 200,
    // the links get 403 and then an object where a list belongs.
    server.enqueue(ScriptedResponse::text(503, "down"));
    server.enqueue(ScriptedResponse::json(403, R"({"message":"no"})"));
    server.enqueue(ScriptedResponse::text(200, "<html>"));
    server.enqueue(ScriptedResponse::json(200, R"({"link_sections": {"title": "wrong"}})"));
    API api(api_test::options(server.url()));
    await(ConfigManager::fetchAndUpdateConfig(api));
    await(ConfigManager::fetchAndUpdateLinks(api));
    await(ConfigManager::fetchAndUpdateConfig(api));
    await(ConfigManager::fetchAndUpdateLinks(api));

    // Nothing listens on this port, which covers a fetch that fails without an HTTP answer.
    API offline(api_test::options(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
    await(ConfigManager::fetchAndUpdateConfig(offline));
    await(ConfigManager::fetchAndUpdateLinks(offline));

    // Two configuration and two links fetches make four requests, so each took its own answer and
    // none was repeated after failing.
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(readState(), stored);
    EXPECT_EQ(await(Preferences::configLinks().get()), storedLinks);
}

TEST_F(ConfigManagerTest, LinksAreStoredOnlyWhenTheAnswerHasSections) {
    const LinksResponse storedLinks{QList<LinkSection>{{QStringLiteral("Stored"), QList<Link>{}}}};
    await(Preferences::configLinks().set(storedLinks));
    // A null member and a missing one are separate answers with the same expected result: the
    // stored links stay.
    server.enqueue(ScriptedResponse::json(200, R"({"link_sections": null})"));
    server.enqueue(ScriptedResponse::json(200, R"({})"));
    server.enqueue(ScriptedResponse::json(200, R"({"link_sections": [{"title": "Community", "links": [
        {"title": "Site", "url": "https://trellune.example/"}, {"title": "Old", "url": "http://trellune.example/"}]}]})"));
    API api(api_test::options(server.url()));

    await(ConfigManager::fetchAndUpdateLinks(api));
    await(ConfigManager::fetchAndUpdateLinks(api));
    EXPECT_EQ(await(Preferences::configLinks().get()), storedLinks);

    await(ConfigManager::fetchAndUpdateLinks(api));
    const auto links = await(Preferences::configLinks().get());
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(links);
    const auto &section = links->linkSections->front();
    EXPECT_EQ(section.title, QStringLiteral("Community"));
    EXPECT_EQ(section.links->at(0).url, QStringLiteral("https://trellune.example/"));
    // The entry with the plain http address stays in the list but loses its address, while the
    // https one above keeps it.
    EXPECT_FALSE(section.links->at(1).url);
}

} // namespace
