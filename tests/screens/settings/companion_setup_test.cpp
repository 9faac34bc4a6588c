/*
 * Tests how a companion setup link becomes radio settings, channels and contacts that a user can
 * add one by one. The parse tests need no radio: they feed single entries to CompanionSetupItems
 * and check what is kept or dropped. The screen tests open a state on a parsed setup, act on it,
 * and compare the frames the fake radio received, the database rows and the bars and questions of
 * the presenter. Indexes passed to the screen count the kept entries, not those in the link.
 */
#include "settings_tools_fixture.h"

#include "database/rows/transport_key_util.h"
#include "manager/request_manager.h"
#include "navigation/navigation_util.h"
#include "screens/settings/companion_setup_items.h"
#include "screens/settings/companion_setup_screen_state.h"
#include "utils/hex_util.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using testing_support::await;
using testing_support::runUntil;

namespace companion_setup_test {

constexpr int addContactCode = 9;
// The codes are the first byte of a frame: 11 and 61 appear as 0b and 3d in the frames expected
// below.
constexpr int setRadioParamsCode = 11;
constexpr int setChannelCode = 32;
constexpr int setPathHashModeCode = 61;

// 32 hex digits, so 16 bytes. The bad secrets below are made from it by cutting or adding digits.
const QString kSecret = QStringLiteral("00112233445566778899aabbccddeeff");
// 64 hex digits, so 32 bytes.
const QString kKey = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

// Numbers are given as text, as the setup type holds them, so a case can pass one that does not
// parse. With no path hash size, networkSettings stays unset as a whole.
SuggestedRadioSetting preset(const char *bandwidth = "250", const char *spreadingFactor = "11",
                             const char *codingRate = "5", std::optional<int64_t> pathHashSize = 2) {
    SuggestedRadioSetting settings{QStringLiteral("EU Narrow"),    QStringLiteral("For Europe"),
                                   QStringLiteral("869.525"),      QString::fromLatin1(spreadingFactor),
                                   QString::fromLatin1(bandwidth), QString::fromLatin1(codingRate)};
    if (pathHashSize) settings.networkSettings = NetworkSettings{pathHashSize};
    return settings;
}

// A bad required field rejects the whole preset, but an unsupported path hash size only leaves the
// mode empty. The mode is one less than the size: size 2 gives mode 1. Bandwidth is compared as a
// number, so 125.00 is accepted while 125.5 is not a supported width.
TEST(CompanionSetupParse, KeepsACompleteSupportedPresetOnly) {
    struct Case {
        const char *name;
        SuggestedRadioSetting settings;
        bool kept;
        std::optional<int> mode;
    };
    // preset() has no parameters for the description and the frequency, so these two are spoiled
    // afterwards.
    SuggestedRadioSetting noDescription = preset();
    noDescription.description.clear();
    SuggestedRadioSetting badFrequency = preset();
    badFrequency.frequency = QStringLiteral("abc");
    const std::vector<Case> cases = {
        {"path hash size 2", preset(), true, 1},
        {"bandwidth written 125.00", preset("125.00"), true, 1},
        {"large bandwidth", preset("812.5", "5", "8"), true, 1},
        {"path hash size 4 ignored", preset("250", "11", "5", 4), true, std::nullopt},
        {"no network settings", preset("250", "11", "5", std::nullopt), true, std::nullopt},
        {"bandwidth 125.5", preset("125.5"), false, {}},
        {"spreading factor 13", preset("250", "13"), false, {}},
        {"coding rate 4", preset("250", "11", "4"), false, {}},
        {"coding rate not a number", preset("250", "11", "x"), false, {}},
        {"empty description", noDescription, false, {}},
        {"frequency not a number", badFrequency, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = CompanionSetupItems::parseRadioSettings(c.settings);
        ASSERT_EQ(parsed.has_value(), c.kept);
        if (parsed) EXPECT_EQ(parsed->pathHashMode, c.mode);
    }
    EXPECT_FALSE(CompanionSetupItems::parseRadioSettings(std::nullopt));
}

// Each entry is judged alone: an unusable one is dropped, the others stay.
TEST(CompanionSetupParse, DropsUnusableEntriesAlone) {
    // Taking two digits off the secret leaves 30, which is 15 bytes; adding one gives 33, which is
    // no whole number of bytes.
    const std::vector<std::pair<const char *, CompanionSetupV1Channel>> badChannels = {
        {"secret of 15 bytes", {QStringLiteral("A"), kSecret.mid(2), std::nullopt}},
        {"secret not hexadecimal", {QStringLiteral("A"), QStringLiteral("zz") + kSecret.mid(2), std::nullopt}},
        {"odd number of digits", {QStringLiteral("A"), kSecret + QStringLiteral("0"), std::nullopt}},
        {"secret zz", {QStringLiteral("A"), QStringLiteral("zz"), std::nullopt}},
        {"no name", {std::nullopt, kSecret, std::nullopt}},
        {"empty name", {QString(), kSecret, std::nullopt}},
        {"no secret", {QStringLiteral("A"), std::nullopt, std::nullopt}},
    };
    // The type has to fit in one byte, so 256 is the first value too large and -1 the first too
    // small.
    const std::vector<std::pair<const char *, CompanionSetupV1Contact>> badContacts = {
        {"type beyond a byte", {256, QStringLiteral("Hill"), kKey}},
        {"type negative", {-1, QStringLiteral("Hill"), kKey}},
        {"key of 4 bytes", {1, QStringLiteral("Hill"), QStringLiteral("c0ffee00")}},
        {"key not hexadecimal", {1, QStringLiteral("Hill"), QStringLiteral("zz") + kKey.mid(2)}},
        {"no type", {std::nullopt, QStringLiteral("Hill"), kKey}},
        {"empty name", {1, QString(), kKey}},
        {"no key", {1, QStringLiteral("Hill"), std::nullopt}},
    };
    // The secret is in upper case here and is compared as bytes below, so hex digits of either
    // case must be read.
    const CompanionSetupV1Channel goodChannel{QStringLiteral("#club"), kSecret.toUpper(), QStringLiteral("nz")};
    const CompanionSetupV1Contact goodContact{2, QStringLiteral("Hill"), kKey};
    for (const auto &[name, channel] : badChannels) {
        SCOPED_TRACE(name);
        // The bad entry comes first here and last in the contacts below, so a parser that stopped
        // at the first bad entry would fail.
        const auto parsed = CompanionSetupItems::parseChannels(QList{channel, goodChannel});
        ASSERT_EQ(parsed.size(), 1);
        EXPECT_EQ(parsed[0],
                  (CompanionSetupItems::Channel{QStringLiteral("#club"), QByteArray::fromHex(kSecret.toLatin1()),
                                                QStringLiteral("nz")}));
    }
    for (const auto &[name, contact] : badContacts) {
        SCOPED_TRACE(name);
        const auto parsed = CompanionSetupItems::parseContacts(QList{goodContact, contact});
        ASSERT_EQ(parsed.size(), 1);
        EXPECT_EQ(parsed[0],
                  (CompanionSetupItems::Contact{2, QStringLiteral("Hill"), QByteArray::fromHex(kKey.toLatin1())}));
    }

    // The link's reader lets them through to be dropped here.
    const CompanionSetupV1 setup = CompanionSetupV1::fromJson(nlohmann::json::parse(
        R"({"channels":[{"name":"A","secret":"zz"}],"contacts":[{"type":300,"name":"B","public_key":"00"}]})"));
    // The secret zz, the type 300 and the one-byte key all fail, which leaves nothing to offer and
    // makes the setup invalid.
    const CompanionSetupItems items = CompanionSetupItems::parse(setup);
    EXPECT_TRUE(items.isInvalid());
    // One usable part is enough: with the preset added, the same bad channel and contact no longer
    // make the setup invalid.
    CompanionSetupV1 withPreset = setup;
    withPreset.radioSettings = preset();
    EXPECT_FALSE(CompanionSetupItems::parse(withPreset).isInvalid());
}

TEST(CompanionSetupParse, TheQuestionAndTheDetails) {
    const auto settings = CompanionSetupItems::parseRadioSettings(preset());
    ASSERT_TRUE(settings);
    // The two texts differ in wording: the question has 250.0 bw and size 2, the details have
    // 250.0 kHz and 2-byte. Both show the size, although the parsed preset carries mode 1.
    EXPECT_EQ(CompanionSetupItems::confirmationText(*settings),
              QStringLiteral(
                  "Are you sure you want to change your radio settings?\nFrequency: 869.525 MHz\nBandwidth: 250.0 bw\n"
                  "Spreading Factor: 11\nCoding Rate: 5\nPath Hash Size: 2"));
    EXPECT_EQ(CompanionSetupItems::detailsText(*settings),
              QStringLiteral("Frequency: 869.525 MHz\nBandwidth: 250.0 kHz\nSpreading Factor: 11\nCoding Rate: 5\n"
                             "Path Hash Size: 2-byte"));
    const auto withoutMode = CompanionSetupItems::parseRadioSettings(preset("62.5", "7", "8", std::nullopt));
    ASSERT_TRUE(withoutMode);
    // Matching the end shows that the path hash line is left out when there is no mode, rather
    // than shown empty.
    EXPECT_TRUE(CompanionSetupItems::confirmationText(*withoutMode)
                    .endsWith(QStringLiteral("Bandwidth: 62.5 bw\n"
                                             "Spreading Factor: 7\nCoding Rate: 8")));
}

class CompanionSetupTest : public SettingsToolsFixture {
protected:
    // The caller owns the screen, so a test can close it by resetting the pointer.
    std::unique_ptr<CompanionSetupScreenState> open(CompanionSetupV1 setup) {
        return std::make_unique<CompanionSetupScreenState>(CompanionSetupScreenState::Args{std::move(setup)});
    }
    // The second channel has an unusable secret, so screens opened on this setup list one channel.
    // Anything a test appends then gets index 1.
    static CompanionSetupV1 fullSetup() {
        CompanionSetupV1 setup;
        setup.title = QStringLiteral("Club");
        setup.description = QStringLiteral("Our mesh");
        setup.website = QStringLiteral("https://club.example/join");
        setup.radioSettings = preset();
        setup.channels = QList<CompanionSetupV1Channel>{
            {QStringLiteral("#club"), kSecret, QStringLiteral("nz")},
            {QStringLiteral("Bad"), QStringLiteral("zz"), std::nullopt},
        };
        setup.contacts = QList<CompanionSetupV1Contact>{{2, QStringLiteral("Hill"), kKey}};
        return setup;
    }
};

// Confirmed: the radio parameters, then the path hash mode; a refusal of the
// mode still counts as joined, a refusal of the parameters does not.
TEST_F(CompanionSetupTest, TheRadioSettingsAfterTheQuestion) {
    auto screen = open(fullSetup());
    EXPECT_FALSE(screen->isInvalid());
    EXPECT_EQ(screen->websiteLabel(), QStringLiteral("club.example"));
    EXPECT_EQ(screen->channels().size(), 1);

    // The answer has to be in place before the call that asks the question.
    presenter.confirmAnswers = {false};
    screen->configureRadioSettings();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, giveUp));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Use Radio Settings"));
    // Gives a wrongly sent frame time to arrive before the check that there is none.
    roundTrip();
    EXPECT_TRUE(sent(setRadioParamsCode).isEmpty());

    // Only the second request, the path hash mode, is refused; the parameters before it are
    // accepted.
    radio.setReplies(setPathHashModeCode, {FakeRadioFrames::error(1)});
    presenter.confirmAnswers = {true};
    screen->configureRadioSettings();
    ASSERT_TRUE(runUntil([&] { return screen->joined(); }, giveUp));
    EXPECT_FALSE(screen->isBusy());
    // After the code 0b come 869525 as 95 44 0d 00, the frequency in kHz, and 250000 as 90 d0 03
    // 00, the bandwidth in Hz, both low byte first. Then follow spreading factor 11 as 0b and
    // coding rate 5.
    EXPECT_EQ(sent(setRadioParamsCode), QList<QByteArray>{QByteArray::fromHex("0b95440d0090d003000b0500")});
    // The last byte is mode 1, which stands for the preset's size 2.
    EXPECT_EQ(sent(setPathHashModeCode), QList<QByteArray>{QByteArray::fromHex("3d0001")});
    // The refused mode is not told to the user, in contrast to refused parameters.
    EXPECT_TRUE(presenter.messageBars.empty());

    // A radio that refuses the parameters: its error for a day, not joined.
    auto again = open(fullSetup());
    // A new screen is used because the first one is already joined.
    radio.setReplies(setRadioParamsCode, {FakeRadioFrames::error(2)});
    presenter.confirmAnswers = {true};
    again->configureRadioSettings();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    EXPECT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Failed to save Radio Settings | ")))
        << errors().first().toStdString();
    EXPECT_EQ(presenter.messageBars[0].duration, std::chrono::hours(24));
    EXPECT_FALSE(again->joined());
    EXPECT_FALSE(again->isBusy());
}

// Once confirmed the write goes on when the screen closes, and a failure
// is still told.
TEST_F(CompanionSetupTest, AConfirmedPresetOutlivesTheScreen) {
    radio.setReplies(setRadioParamsCode, {FakeRadioFrames::error(2)});
    presenter.confirmAnswers = {true};
    auto screen = open(fullSetup());
    screen->configureRadioSettings();
    // Waiting for busy makes sure the answer was taken and the write has begun. Closing the screen
    // earlier would test a different case.
    ASSERT_TRUE(runUntil([&] { return screen->isBusy(); }, giveUp));
    screen.reset();
    // No screen exists any more, so the write itself must report the failure without touching the
    // closed state.
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Failed to save Radio Settings | ")));
}

TEST_F(CompanionSetupTest, ChannelsAddOnceAndAStoredSecretCountsAsAdded) {
    CompanionSetupV1 setup = fullSetup();
    const QByteArray storedSecret(16, '\x06');
    setup.channels->append({QStringLiteral("Stored"), HexUtil::bytesToHex(storedSecret), std::nullopt});
    // The slot has the same secret as the link's entry but another name, so a match can come only
    // from the secret.
    radio.state().channels[3] = {QStringLiteral("Kept"), storedSecret};
    // Brings the radio's channel into the database before the screen opens. The frames this takes
    // are then cleared, so later counts start at zero.
    await(RequestManager::syncChannels());
    radio.clearReceivedFrames();
    auto screen = open(setup);
    // The link has three channels; the one with secret zz is dropped, which makes the stored one
    // index 1.
    ASSERT_EQ(screen->channels().size(), 2);

    screen->addChannel(1);
    ASSERT_TRUE(runUntil([&] { return screen->isChannelAdded(1); }, giveUp));
    roundTrip();
    EXPECT_TRUE(sent(setChannelCode).isEmpty());

    // A double tap sends one request; the scope is stored as the link gives it.
    screen->addChannel(0);
    screen->addChannel(0);
    // The adding flag must be set by the time addChannel returns, as that is what the screen can
    // show during the request.
    EXPECT_TRUE(screen->channels()[0].toMap()[QStringLiteral("adding")].toBool());
    ASSERT_TRUE(runUntil([&] { return screen->isChannelAdded(0) && screen->isIdle(); }, giveUp));
    EXPECT_EQ(sent(setChannelCode).size(), 1);
    const std::optional<Channel> added = await(database->getChannelBySecret(QByteArray::fromHex(kSecret.toLatin1())));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->regionScopeName, QStringLiteral("nz"));
    // The name is stored as nz, but the key is derived from #nz, with the hash sign in front.
    EXPECT_EQ(added->regionScopeKey, HexUtil::bytesToHex(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#nz"))));
    const QList<RegionTransportKey> regions = await(database->getRegionTransportKeys());
    // Adding the channel also stores its region as a row of its own.
    ASSERT_EQ(regions.size(), 1);
    EXPECT_EQ(regions[0].name, QStringLiteral("nz"));

    // No free slot: the error, and the channel stays addable.
    CompanionSetupV1 full = fullSetup();
    full.channels = QList<CompanionSetupV1Channel>{{QStringLiteral("More"), HexUtil::bytesToHex(QByteArray(16, 'm'))}};
    // Slots that have a name are left as they are; filling the others leaves no room for the new
    // channel.
    for (FakeRadioChannel &slot : radio.state().channels)
        if (slot.name.isEmpty()) slot = {QStringLiteral("Taken"), QByteArray(16, 't')};
    auto crowded = open(full);
    crowded->addChannel(0);
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
    EXPECT_TRUE(
        errors().first().startsWith(QStringLiteral("Failed to create channel! | You have reached the channel limit.")))
        << errors().first().toStdString();
    EXPECT_FALSE(crowded->isChannelAdded(0));
}

TEST_F(CompanionSetupTest, ContactsAddOnceAndNeverTheRadioItself) {
    CompanionSetupV1 setup = fullSetup();
    // The radio's own key is well formed, so this entry passes the parser and is turned down only
    // when it is added.
    setup.contacts->append({1, QStringLiteral("Me"), HexUtil::bytesToHex(radio.state().publicKey)});
    auto screen = open(setup);
    ASSERT_EQ(screen->contacts().size(), 2);

    screen->addContact(1);
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty() && screen->isIdle(); }, giveUp));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Failed to add contact! | You can't add yourself as a contact 👻")});
    EXPECT_FALSE(screen->isContactAdded(1));
    // The adding flag has to be taken back after a failure, or the entry would look busy for good.
    EXPECT_FALSE(screen->contacts()[1].toMap()[QStringLiteral("adding")].toBool());

    screen->addContact(0);
    screen->addContact(0);
    ASSERT_TRUE(runUntil([&] { return screen->isContactAdded(0) && screen->isIdle(); }, giveUp));
    // The two calls above sent one frame, and the refused own contact sent none.
    EXPECT_EQ(sent(addContactCode).size(), 1);
    EXPECT_TRUE(await(database->getContact(QByteArray::fromHex(kKey.toLatin1()))).has_value());

    // Stored now: adding it again asks first; refused, it stays addable.
    auto reopened = open(setup);
    // A new screen does not show the contact as added, so the stored row is what leads to the
    // question.
    presenter.confirmAnswers = {false};
    reopened->addContact(0);
    ASSERT_TRUE(runUntil([&] { return reopened->isIdle(); }, giveUp));
    ASSERT_FALSE(presenter.confirmations.empty());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Contact Already Exists"));
    EXPECT_FALSE(reopened->isContactAdded(0));
    // Still the one frame from the first add, so the refused question sent nothing.
    EXPECT_EQ(sent(addContactCode).size(), 1);
}

TEST_F(CompanionSetupTest, ALinkOpensTheScreenAndNothingValidShowsTheInvalidState) {
    const QString json = QStringLiteral(R"({"title":"Club","channels":[{"name":"A","secret":"zz"},)"
                                        R"({"name":"#club","secret":"%1"}]})")
                             .arg(kSecret);
    // The JSON must be percent-encoded: the # in #club would otherwise start the URL's fragment
    // and cut the query short.
    const QString link =
        QStringLiteral("trellune://companion-setup/v1?json=") + QString::fromLatin1(QUrl::toPercentEncoding(json));
    EXPECT_TRUE(await(NavigationUtil::navigateToDeepLink(link), giveUp));
    ASSERT_EQ(navigator.pushed.size(), 1u);
    EXPECT_EQ(navigator.pushed[0].name, QStringLiteral("CompanionSetupScreen"));
    auto *opened = navigator.top<CompanionSetupScreenState>();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->isInvalid());
    // The entry with secret zz was dropped on the way through the link as well.
    EXPECT_EQ(opened->channels().size(), 1);

    CompanionSetupV1 nothing;
    nothing.title = QStringLiteral("Empty");
    nothing.channels = QList<CompanionSetupV1Channel>{{QStringLiteral("A"), QStringLiteral("zz"), std::nullopt}};
    // A title alone does not make a setup valid; its only channel is unusable.
    EXPECT_TRUE(open(nothing)->isInvalid());
}

} // namespace companion_setup_test
