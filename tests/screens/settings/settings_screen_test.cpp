/*
 * Tests the main settings form against a simulated radio: loading the radio's values, editing and
 * saving them, and the pickers, buttons and list items around the form. Most tests open the screen
 * with openLoaded(), which waits until its load has ended, and save through saveAndWait(). The
 * frames that arrive after markFrames() show what a save sent and in which order. Message bars,
 * dialogs and prepared confirmation answers live in `presenter`, and opened screens are recorded
 * by `navigator`. Radio state and preferences have to be set before the screen is made, because it
 * starts to read them at once.
 */
#include "screens/onboard/onboard_fixture.h"

#include "database/database.h"
#include "manager/database_manager.h"
#include "preferences.h"
#include "screens/map/position_selector_screen_state.h"
#include "screens/settings/regions/region_selector_screen_state.h"
#include "screens/settings/settings_screen_state.h"
#include "support/fake_radio_frames.h"

#include <gtest/gtest.h>

#include <QGeoCoordinate>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// Codes are written in decimal here, while frames are compared in hex: 19 shows as 13 and 20 as
// 14.
constexpr int selfInfoCode = 1;
constexpr int setAdvertNameCode = 8;
constexpr int rebootCode = 19;
constexpr int settingsDeviceQueryCode = 22;
constexpr int batteryCode = 20;
constexpr int defaultScopeQueryCode = 64;
// Only stops a test that has already failed.
constexpr auto kSettingsGiveUp = 20s;

// Adds ways to open, save and watch the settings screen. A database exists only for the tests that
// call openStore(), and only those have one to take down.
class SettingsScreenTest : public OnboardFixture {
protected:
    // A screen as the navigator makes it, once its load has ended.
    std::unique_ptr<SettingsScreenState> openLoaded() {
        // Counted before the screen is made: only a battery request beyond this number belongs to
        // its load, also when a test opens a second screen.
        const qsizetype storageReads = sent(batteryCode).size();
        auto screen = std::make_unique<SettingsScreenState>(SettingsScreenState::Args{});
        EXPECT_TRUE(
            runUntil([&] { return sent(batteryCode).size() > storageReads && screen->isIdle(); }, kSettingsGiveUp));
        return screen;
    }
    // Every frame the radio received from now on.
    void markFrames() { _firstFrame = radio.receivedFrames().size(); }
    // The frames in the order of their arrival, as hex with spaces. Without a call to markFrames()
    // the list starts at the radio's first frame.
    QStringList framesSinceMark() const {
        QStringList hex;
        const QList<QByteArray> frames = radio.receivedFrames();
        for (qsizetype i = _firstFrame; i < frames.size(); ++i)
            hex.append(QString::fromLatin1(frames.at(i).toHex(' ')));
        return hex;
    }
    QStringList barTexts() const {
        QStringList texts;
        for (const auto &bar : presenter.messageBars)
            texts.append(bar.title + QStringLiteral(" | ") + bar.message);
        return texts;
    }
    // Saves and waits for its end: the screen no longer busy and idle.
    void saveAndWait(SettingsScreenState &screen) {
        screen.save();
        ASSERT_TRUE(runUntil([&] { return !screen.isBusy() && screen.isIdle(); }, kSettingsGiveUp));
        // One more request and its answer, so that frames sent just before the screen became idle
        // have reached the radio. It adds a last "14" to the recorded frames.
        roundTrip();
    }
    // A radio database in a temporary folder, current until the test ends.
    std::shared_ptr<Database> openStore() {
        // The folder has to be redirected before a database is chosen, or it would be opened in
        // the usual documents folder.
        Database::setDocumentsDirectoryOverride(_storeFolder.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        // Set as soon as a database is current, so TearDown() also resets it when a later step
        // fails.
        _storeOpened = true;
        const std::shared_ptr<Database> store = DatabaseManager::currentDatabase();
        await(store->waitUntilReady());
        return store;
    }
    // The base fixture goes down first, and the database is reset after it.
    void TearDown() override {
        OnboardFixture::TearDown();
        if (!_storeOpened) return;
        await(DatabaseManager::resetForTesting());
        // The temporary folder is deleted with the fixture object, so the override must not
        // outlast this test.
        Database::setDocumentsDirectoryOverride({});
    }

private:
    qsizetype _firstFrame = 0;
    QTemporaryDir _storeFolder;
    bool _storeOpened = false;
};

// Before the device information every optional row shows; each protocol
// version then adds its rows in turn.
TEST_F(SettingsScreenTest, TheDeviceInformationGatesTheOptionalRows) {
    struct Case {
        int version;
        bool advertLocation, repeat, pathHash, scope;
    };
    // Versions 6, 9, 10 and 11 each add one row and keep those before them; 5 has none of the
    // four.
    for (const Case &c :
         {Case{5, false, false, false, false}, Case{6, true, false, false, false}, Case{9, true, true, false, false},
          Case{10, true, true, true, false}, Case{11, true, true, true, true}}) {
        SCOPED_TRACE(c.version);
        radio.state().firmwareProtocolVersion = c.version;
        auto screen = std::make_unique<SettingsScreenState>(SettingsScreenState::Args{});
        // No event has been handled since the screen was made, so these are the values before any
        // answer from the radio.
        EXPECT_TRUE(screen->advertLocationPolicySupported() && screen->clientRepeatSupported() &&
                    screen->pathHashModeSupported() && screen->defaultScopeSupported());
        EXPECT_EQ(screen->shortPublicKey(), QStringLiteral("<...>"));
        // The four flags start as true, so they cannot tell whether the answer has come;
        // deviceInfoLoaded() can.
        ASSERT_TRUE(runUntil([&] { return screen->deviceInfoLoaded() && screen->isIdle(); }, kSettingsGiveUp));
        EXPECT_EQ(screen->advertLocationPolicySupported(), c.advertLocation);
        EXPECT_EQ(screen->clientRepeatSupported(), c.repeat);
        EXPECT_EQ(screen->pathHashModeSupported(), c.pathHash);
        EXPECT_EQ(screen->defaultScopeSupported(), c.scope);
    }
}

// The radio counts in kHz, Hz and millionths of a degree, the form in MHz, kHz and degrees: 869525
// becomes "869.525", 62500 becomes "62.5 kHz" and -36848461 becomes "-36.848461". A coordinate of
// zero reads "0.0".
TEST_F(SettingsScreenTest, TheFormShowsTheRadiosValuesInTheFormsUnits) {
    FakeRadioState &state = radio.state();
    state.firmwareProtocolVersion = 11;
    state.radioFrequencyKhz = 869525;
    state.radioBandwidthHz = 62500;
    state.advertLatitude = -36848461;
    state.advertLongitude = 0;
    state.clientRepeat = 1;
    state.pathHashMode = 2;
    state.defaultFloodScopeName = QStringLiteral("hiking");
    state.storageUsedKb = 1234;
    state.storageTotalKb = 2900;
    auto screen = openLoaded();
    EXPECT_EQ(screen->frequency(), QStringLiteral("869.525"));
    EXPECT_EQ(screen->bandwidthLabels().value(screen->bandwidthIndex()), QStringLiteral("62.5 kHz"));
    EXPECT_EQ(screen->latitude(), QStringLiteral("-36.848461"));
    EXPECT_EQ(screen->longitude(), QStringLiteral("0.0"));
    EXPECT_TRUE(screen->clientRepeat());
    EXPECT_EQ(screen->pathHashMode(), 2);
    EXPECT_EQ(screen->defaultScope(), QStringLiteral("hiking"));
    // 1234 of 2900 is 42.55 percent; the share is cut to 42, not rounded up to 43.
    EXPECT_EQ(screen->storageText(), QStringLiteral("42% used • 1234kb / 2900kb"));
    // The first and the last eight hex digits of the key stand for the whole.
    EXPECT_EQ(screen->shortPublicKey(), QStringLiteral("<5a5a5a5a...5a5a5a5a>"));
    EXPECT_TRUE(screen->deviceLines().contains(QLatin1String("Connected via TCP/IP")))
        << screen->deviceLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->channelsText(), QStringLiteral("Channels: 0/8"));

    // A bandwidth off the list, no trailing bytes, no storage, no name.
    state.radioBandwidthHz = 62501;
    // Without this value the optional bytes at the end of the answer are left out. The path hash
    // mode then reads as -1, although the state above still holds 2.
    state.clientRepeat.reset();
    state.storageTotalKb = 0;
    state.name.clear();
    auto other = openLoaded();
    // One hertz off is enough: the nearest entry is not taken in its place.
    EXPECT_EQ(other->bandwidthIndex(), -1);
    EXPECT_FALSE(other->clientRepeat());
    EXPECT_EQ(other->pathHashMode(), -1);
    EXPECT_FALSE(other->storageShown());
    EXPECT_EQ(other->shownName(), QStringLiteral("???"));
}

// Text with commas put into the latitude is treated as a pair when its parts can be used: "1,2,3"
// gives the first and the last part. "12,abc" has no second number, so it stays in the latitude as
// "12,", and "4x5" just loses its letter.
TEST_F(SettingsScreenTest, APastedPairFillsBothCoordinates) {
    SettingsScreenState screen({});
    struct Case {
        const char *pasted;
        const char *latitude;
        const char *longitude;
        bool told;
    };
    const Case cases[] = {
        {"-36.848461, 174.763336", "-36.848461", "174.763336", true},
        {"1,2,3", "1", "3", true},
        {"12,abc", "12,", "", false},
        {"4x5", "45", "", false},
    };
    for (const Case &c : cases) {
        presenter.messageBars.clear();
        // Emptied for each case; otherwise the longitude of the case before would still stand
        // where none is expected.
        screen.setLongitude({});
        screen.setLatitude(QString::fromUtf8(c.pasted));
        EXPECT_EQ(screen.latitude(), QString::fromUtf8(c.latitude)) << c.pasted;
        EXPECT_EQ(screen.longitude(), QString::fromUtf8(c.longitude)) << c.pasted;
        ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }, kSettingsGiveUp));
        EXPECT_EQ(barTexts().contains(QLatin1String("Info | Both latitude and longitude have been updated.")), c.told)
            << c.pasted;
    }
    screen.setFrequency(QStringLiteral("869.5-25a"));
    // The frequency keeps digits and the point only. A minus, which a coordinate may have, is
    // dropped here.
    EXPECT_EQ(screen.frequency(), QStringLiteral("869.525"));
    // 31 user-perceived characters; a flag of two code points counts once.
    screen.setName(QString(30, QLatin1Char('n')) + QStringLiteral("🇳🇿x"));
    // Thirty letters and the flag make 31, so only the x is cut. Counted in QChars the flag alone
    // would take four places.
    EXPECT_EQ(screen.name(), QString(30, QLatin1Char('n')) + QStringLiteral("🇳🇿"));
}

// The form holds only what its dropdown shows: a radio at 100 kHz leaves the
// bandwidth unset, and the save asks for one instead of sending 100 kHz back.
TEST_F(SettingsScreenTest, ABandwidthOffTheListIsNotSaved) {
    radio.state().radioBandwidthHz = 100000;
    auto screen = openLoaded();
    EXPECT_EQ(screen->bandwidthIndex(), -1);
    // The form holds no value at all, not a zero that could be sent by mistake.
    EXPECT_FALSE(screen->form().bandwidth);
    presenter.messageBars.clear();
    // Marked after the load, so the load's own requests are not counted as part of the save.
    markFrames();
    saveAndWait(*screen);
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Error | Bandwidth is required!")});
    // Only the test's own round trip reached the radio.
    EXPECT_EQ(framesSinceMark(), QStringList{QStringLiteral("14")});

    screen->setBandwidthIndex(7); // 125 kHz
    presenter.messageBars.clear();
    saveAndWait(*screen);
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Success | Settings Saved!")});
    // Index 7 reaches the radio in its own unit, 125000 Hz.
    EXPECT_EQ(radio.state().radioBandwidthHz, 125000u);
}

// The radio receives the whole form in its fixed order, then the form is read again.
TEST_F(SettingsScreenTest, SavingSendsTheFormInOrderThenReadsItBack) {
    radio.state().firmwareProtocolVersion = 11;
    // The form does not edit these modes; they must come back unchanged in the frame that starts
    // with 26.
    radio.state().telemetryModes = 0x12;
    auto screen = openLoaded();
    screen->setName(QStringLiteral("Base"));
    // More digits than the radio takes. Both coordinates are rounded down to whole millionths:
    // 45123456 goes out as 80 87 b0 02, and -45123457 as 7f 78 4f fd, lowest byte first.
    screen->setLatitude(QStringLiteral("45.123456789"));
    screen->setLongitude(QStringLiteral("-45.1234567"));
    screen->setFrequency(QStringLiteral("869.525"));
    screen->setBandwidthIndex(6); // 62.5 kHz
    screen->setSpreadingFactor(8);
    screen->setCodingRate(5);
    screen->setTxPower(QStringLiteral("22"));
    screen->setPathHashMode(1);
    presenter.messageBars.clear();
    markFrames();
    saveAndWait(*screen);
    // Name, position, a read of the radio's own information, the other parameters, radio settings,
    // power, path hash mode and scope, then the read after saving and the round trip. 869525 kHz
    // is 95 44 0d 00, 62500 Hz is 24 f4 00 00 and a power of 22 is 16. An empty scope sends 3f
    // alone, which clears it.
    const QStringList expected = {
        QStringLiteral("08 42 61 73 65"),
        QStringLiteral("0e 80 87 b0 02 7f 78 4f fd"),
        QStringLiteral("01 03 20 20 20 20 20 20 20 74 72 65 6c 6c 75 6e 65"),
        QStringLiteral("26 00 12 00 00"),
        QStringLiteral("0b 95 44 0d 00 24 f4 00 00 08 05 00"),
        QStringLiteral("0c 16"),
        QStringLiteral("3d 00 01"),
        QStringLiteral("3f"),
        QStringLiteral("01 03 20 20 20 20 20 20 20 74 72 65 6c 6c 75 6e 65"),
        QStringLiteral("14"),
    };
    // Only the contents of the self-information requests are made equal below; their number and
    // their place in the order are still compared.
    QStringList frames = framesSinceMark();
    // The self-information request's own bytes are the connection's business.
    for (QString &frame : frames) {
        if (frame.startsWith(QStringLiteral("01 "))) frame = expected.at(2);
    }
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Success | Settings Saved!")});
    EXPECT_EQ(radio.state().name, QStringLiteral("Base"));
    EXPECT_EQ(radio.state().radioBandwidthHz, 62500u);
}

// Nothing the form never loaded is written: while the device information is
// not applied the save reads it first, and stops when it cannot.
TEST_F(SettingsScreenTest, ASaveBeforeTheDeviceInformationReadsItFirst) {
    radio.state().firmwareProtocolVersion = 11;
    radio.state().clientRepeat = 1;
    // Repeat mode is checked against these ranges on a save, so they have to cover the radio's
    // frequency for the second save to go through.
    radio.state().allowedRepeatRanges = {{869000, 870000}};
    radio.state().defaultFloodScopeName = QStringLiteral("hiking");
    radio.ignore(settingsDeviceQueryCode);
    expectNoMoreAnswers();
    auto screen = openLoaded();
    EXPECT_FALSE(screen->deviceInfoLoaded());
    EXPECT_TRUE(screen->clientRepeatSupported());
    // The radio repeats, but the form does not know it yet. Sent as it stands, the form would
    // switch repeating off.
    EXPECT_FALSE(screen->clientRepeat());

    // Still silent: the save stops with the device information's error.
    presenter.messageBars.clear();
    saveAndWait(*screen);
    // The name is the first command of a save, so its absence shows that the save stopped before
    // writing.
    EXPECT_TRUE(sent(setAdvertNameCode).isEmpty());
    ASSERT_EQ(barTexts().size(), 1);
    EXPECT_TRUE(barTexts().first().startsWith(QStringLiteral("Failed to fetch device info | ")))
        << barTexts().first().toStdString();

    // Answering: the rows take the radio's values before anything is sent.
    radio.resetHandler(settingsDeviceQueryCode);
    connection->setRequestTimeouts(testing_support::answeredTimeouts());
    presenter.messageBars.clear();
    saveAndWait(*screen);
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Success | Settings Saved!")});
    // A form sent without the missing read would have left 0 here and an empty scope below.
    EXPECT_EQ(radio.state().clientRepeat, 1);
    EXPECT_EQ(radio.state().defaultFloodScopeName, QStringLiteral("hiking"));
}

// A save tapped while the first load waits for the device information reads
// it on its own: the load still ends, with the stored counts and the storage card.
TEST_F(SettingsScreenTest, ASaveDuringTheFirstLoadLeavesTheLoadToFinish) {
    // The database is filled before the screen is made, so the counts have something to show once
    // the load ends.
    const std::shared_ptr<Database> store = openStore();
    await(store->upsertChannel(ChannelInfoResponse{0, QStringLiteral("Public"), QByteArray(16, '\x8b')}));
    ContactResponse contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.type = 1;
    contact.advName = QStringLiteral("Hiker");
    contact.outPath = QByteArray(64, '\0');
    await(store->upsertContact(contact));
    radio.state().firmwareProtocolVersion = 11;
    // Counts the queries the handler below swallows, so that each can be answered by hand later.
    int held = 0;
    radio.setHandler(settingsDeviceQueryCode, [&](const QByteArray &) { ++held; });
    SettingsScreenState screen({});
    // The load now stands at the device query, with the self information already in.
    ASSERT_TRUE(runUntil([&] { return held == 1 && screen.selfInfoLoaded(); }, kSettingsGiveUp));

    presenter.messageBars.clear();
    screen.save();
    EXPECT_TRUE(screen.isBusy());
    // Queries from here on are answered as usual; the loop then sends one answer for each query
    // held back.
    radio.resetHandler(settingsDeviceQueryCode);
    for (; held > 0; --held)
        radio.send(FakeRadioFrames::deviceInfo(radio.state()));
    ASSERT_TRUE(runUntil([&] { return !screen.isBusy() && screen.isIdle(); }, kSettingsGiveUp));
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Success | Settings Saved!")});
    EXPECT_EQ(screen.channelsText(), QStringLiteral("Channels: 1/8"));
    // The radio reports half of its contact limit, so the total shown is twice that number.
    EXPECT_EQ(screen.contactsText(), QStringLiteral("Contacts: 1/%1").arg(radio.state().maxContactsHalf * 2));
    EXPECT_TRUE(screen.storageShown());
}

// A request waited for on one radio does not pin the next to it: once the
// device information arrives, the default scope is asked of the radio current then.
TEST_F(SettingsScreenTest, EachLoadRequestGoesToTheCurrentRadio) {
    // The device query is swallowed by the handler below, which keeps the load waiting while the
    // connection changes.
    radio.state().firmwareProtocolVersion = 11;
    radio.setHandler(settingsDeviceQueryCode, [](const QByteArray &) {});
    FakeRadio other;
    ASSERT_TRUE(other.start());
    // Only the second radio has a scope name, so the text shown at the end tells which radio was
    // asked.
    other.state().defaultFloodScopeName = QStringLiteral("hiking");
    TCPConnection otherConnection(false, other.host(), other.port());
    otherConnection.setRequestTimeouts(testing_support::answeredTimeouts());
    await(otherConnection.connect());
    {
        // The inner block ends the screen's life before the fixture's own connection is put back.
        SettingsScreenState screen({});
        ASSERT_TRUE(runUntil([&] { return !sent(settingsDeviceQueryCode).isEmpty(); }, kSettingsGiveUp));
        // Changed while the first radio still owes its answer, which is sent only after that.
        ConnectionManager::setCurrentConnection(&otherConnection);
        radio.send(FakeRadioFrames::deviceInfo(radio.state()));
        ASSERT_TRUE(runUntil([&] { return screen.deviceInfoLoaded() && screen.isIdle(); }, kSettingsGiveUp));
        EXPECT_TRUE(radio.receivedFrames(defaultScopeQueryCode).isEmpty());
        EXPECT_EQ(other.receivedFrames(defaultScopeQueryCode).size(), 1);
        EXPECT_EQ(screen.defaultScope(), QStringLiteral("hiking"));
    }
    // `otherConnection` ends with this test, so it must not stay the current one.
    ConnectionManager::setCurrentConnection(connection.get());
}

// A save is not undone when it fails: commands before the refused one have taken effect, those
// after it are not sent, and the form keeps what was typed.
TEST_F(SettingsScreenTest, AFailingCommandNamesItsStepAndKeepsWhatWasSent) {
    radio.state().firmwareProtocolVersion = 11;
    auto screen = openLoaded();
    screen->setName(QStringLiteral("Renamed"));
    // Command 12 sets the transmit power. It comes after the name and before the scope, which is
    // command 63.
    radio.setReplies(12, {FakeRadioFrames::error(6)});
    presenter.messageBars.clear();
    const qsizetype selfReads = sent(selfInfoCode).size();
    saveAndWait(*screen);
    EXPECT_EQ(barTexts(), QStringList{QStringLiteral("Failed to Save | Transmit Power: Illegal Arg")});
    EXPECT_EQ(radio.state().name, QStringLiteral("Renamed"));
    // Stopped there, and the form is not read again (one read by the other parameters).
    EXPECT_TRUE(radio.receivedFrames(63).isEmpty());
    EXPECT_EQ(sent(selfInfoCode).size(), selfReads + 1);
    EXPECT_EQ(screen->name(), QStringLiteral("Renamed"));
}

// Ranges are in kHz and include their upper end: 869.650 MHz is 869650 and passes, while 869651 is
// one too many. The check comes before the first command, so a refused save writes nothing.
TEST_F(SettingsScreenTest, RepeatModeChecksTheFrequencyAgainstTheAllowedRanges) {
    radio.state().firmwareProtocolVersion = 11;
    radio.state().clientRepeat = 1;
    radio.state().allowedRepeatRanges = {{869400, 869650}};
    auto screen = openLoaded();
    struct Case {
        const char *frequency;
        bool sent;
    };
    for (const Case &c : {Case{"869.651", false}, Case{"869.650", true}}) {
        presenter.messageBars.clear();
        presenter.infoDialogs.clear();
        // The name goes out first in each save that passes the checks, so one more name frame
        // means that the save went ahead.
        const qsizetype names = sent(setAdvertNameCode).size();
        screen->setFrequency(QString::fromLatin1(c.frequency));
        saveAndWait(*screen);
        EXPECT_EQ(sent(setAdvertNameCode).size(), names + (c.sent ? 1 : 0)) << c.frequency;
        if (!c.sent) {
            ASSERT_EQ(presenter.infoDialogs.size(), 1u);
            EXPECT_EQ(presenter.infoDialogs.front().title, QStringLiteral("Repeat Mode Restricted"));
            // The range is told in MHz without needless zeros: 869650 kHz reads 869.65MHz.
            EXPECT_TRUE(presenter.infoDialogs.front().message.endsWith(QStringLiteral("\n\n869.4MHz - 869.65MHz")));
        }
    }
}

// The form's pickers and end buttons, one screen in turn: what each opens and
// from what, and what its answer leaves in the form.
TEST_F(SettingsScreenTest, ThePickersAndButtonsFillTheForm) {
    const std::shared_ptr<Database> store = openStore();
    await(store->upsertRegionTransportKey(QByteArray(16, '\x11'), QStringLiteral("#hiking")));
    const SuggestedRadioSetting wide{.title = QStringLiteral("EU Wide"),
                                     .frequency = QStringLiteral("869.5250"),
                                     .spreadingFactor = QStringLiteral("11"),
                                     .bandwidth = QStringLiteral("62.5"),
                                     .codingRate = QStringLiteral("5")};
    // Stored before the screen is made, so the preset is known when the form looks for a matching
    // name.
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{wide}));
    radio.state().firmwareProtocolVersion = 11;
    radio.state().radioBandwidthHz = 62500;
    auto screen = openLoaded();
    // Frequencies compare as texts: the preset's 869.5250 is not the loaded 869.525.
    EXPECT_EQ(screen->frequency(), QStringLiteral("869.525"));
    EXPECT_EQ(screen->presetName(), QStringLiteral("Custom"));

    // What the screen on top starts from.
    const auto openedWith = [&]() -> QString {
        if (const auto *picker = navigator.top<PositionSelectorScreenState>()) {
            // An empty coordinate and the pair 0,0 both count as no position.
            if (!picker->hasSelection()) return QStringLiteral("no position");
            // Numbers are written with up to six significant digits, so 0.0000001 reads "1e-07"
            // and 5 reads "5".
            return QString::number(picker->selectedLatitude()) + QLatin1Char(',') +
                   QString::number(picker->selectedLongitude());
        }
        if (const auto *selector = navigator.top<RegionSelectorScreenState>()) {
            // The list is read asynchronously. Without this wait an unfinished list would look
            // like one with no region selected.
            if (!runUntil([&] { return selector->hasRegions(); }, kSettingsGiveUp)) return QStringLiteral("no list");
            const QAbstractItemModel *rows = selector->regions();
            const int selected = rows->roleNames().key(QByteArrayLiteral("selected"));
            const int name = rows->roleNames().key(QByteArrayLiteral("name"));
            for (int row = 0; row < rows->rowCount(); ++row) {
                if (rows->index(row, 0).data(selected).toBool()) return rows->index(row, 0).data(name).toString();
            }
            return QStringLiteral("no region");
        }
        // Other screens have no starting value to compare; the preset sheet's row expects an empty
        // text for this reason.
        return {};
    };
    // The message shown, "" for none.
    const auto shown = [&]() -> QString {
        QStringList texts;
        // Message bars come first and dialogs after them. A case that expects an empty text so
        // checks that neither was shown.
        for (const auto &bar : presenter.messageBars)
            texts.append(bar.title + QStringLiteral(" | ") + bar.message + QStringLiteral(" | ") +
                         QString::number(bar.duration.count()) + QStringLiteral(" ms"));
        for (const auto &dialog : presenter.infoDialogs)
            texts.append(dialog.title + QStringLiteral(" | ") + dialog.message);
        return texts.join(QLatin1Char('\n'));
    };

    // The form as "latitude | longitude | frequency | preset | scope".
    const auto form = [&] {
        return QStringList{screen->latitude(), screen->longitude(), screen->frequency(), screen->presetName(),
                           screen->defaultScope()}
            .join(QStringLiteral(" | "));
    };

    struct Case {
        const char *what;
        // "latitude | longitude | scope" before the action.
        const char *before;
        // A pointer to a member function, so an action in the table must take no arguments and
        // return nothing.
        void (SettingsScreenState::*action)();
        // The screen pushed, "" for none, and what it starts from.
        const char *opens;
        const char *openedWith;
        // What the opened screen closes with. An empty QVariant stands for closing without a
        // choice, which leaves the form as it was.
        QVariant answer;
        const char *after;
        const char *shown;
    };
    const QVariant hiking =
        QVariant::fromValue(RegionChoice{RegionChoice::Region{QStringLiteral("#hiking"), QByteArray(16, '\x11')}});
    // The order matters: the cases share one screen, and only the coordinates and the scope are
    // set anew. The preset of the first case stays, so all later ones expect 869.5250 and EU Wide.
    // Coordinates from the map are written with six decimals: 174.7633356 becomes 174.763336.
    const Case cases[] = {
        {"a preset copies its frequency text", "0.0 | 0.0 | ", &SettingsScreenState::chooseRadioPreset,
         "SuggestedRadioSettingsSelectorBottomSheet", "", QVariant::fromValue(wide),
         "0.0 | 0.0 | 869.5250 | EU Wide | ",
         "Info | Please click the check mark to save the selected radio settings. | 5000 ms"},
        {"the map opens on no position at 0,0", "0.0 | 0.0 | ", &SettingsScreenState::choosePosition,
         "PositionSelectorScreen", "no position", QVariant(), "0.0 | 0.0 | 869.5250 | EU Wide | ", ""},
        {"the map opens on no position for an empty field", "-36.8 |  | ", &SettingsScreenState::choosePosition,
         "PositionSelectorScreen", "no position", QVariant::fromValue(QGeoCoordinate(-36.8484612, 174.7633356)),
         "-36.848461 | 174.763336 | 869.5250 | EU Wide | ", ""},
        {"the map opens on the typed position", "-36.8 | 174.5 | ", &SettingsScreenState::choosePosition,
         "PositionSelectorScreen", "-36.8,174.5", QVariant(), "-36.8 | 174.5 | 869.5250 | EU Wide | ", ""},
        {"a position below a micro-degree is not 0", "0.0000001 | 5 | ", &SettingsScreenState::choosePosition,
         "PositionSelectorScreen", "1e-07,5", QVariant::fromValue(QGeoCoordinate(0, 5)),
         "0.000000 | 5.000000 | 869.5250 | EU Wide | ", ""},
        {"an empty scope opens the selector on no region", "0.0 | 0.0 | ", &SettingsScreenState::selectRegionScope,
         "RegionSelectorScreen", "no region", hiking, "0.0 | 0.0 | 869.5250 | EU Wide | hiking", ""},
        {"a scope opens the selector on its region", "0.0 | 0.0 | hiking", &SettingsScreenState::selectRegionScope,
         "RegionSelectorScreen", "hiking", QVariant::fromValue(RegionChoice{}), "0.0 | 0.0 | 869.5250 | EU Wide | ",
         ""},
        {"the scope's button clears it", "0.0 | 0.0 | hiking", &SettingsScreenState::defaultScopeButton, "", "",
         QVariant(), "0.0 | 0.0 | 869.5250 | EU Wide | ", ""},
        {"without a scope the button explains the field", "0.0 | 0.0 | ", &SettingsScreenState::defaultScopeButton, "",
         "", QVariant(), "0.0 | 0.0 | 869.5250 | EU Wide | ",
         "Default Region Scope | • Flood packets will be scoped to the provided region.\n\n"
         "• Only repeaters allowing region will forward scoped packets.\n\n"
         "• Leave this field blank for flood packets to remain unscoped."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empty parts are kept, so "-36.8 |  | " still gives three: the latitude, an empty
        // longitude and an empty scope. The separator at the end is needed for at(2) to exist.
        const QStringList before = QString::fromUtf8(c.before).split(QStringLiteral(" | "));
        screen->setLatitude(before.at(0));
        screen->setLongitude(before.at(1));
        screen->setDefaultScope(before.at(2));
        presenter.messageBars.clear();
        presenter.infoDialogs.clear();
        // Screens pile up in this list over the cases, so only the growth since here counts.
        const size_t pushed = navigator.pushed.size();
        (screen.get()->*c.action)();
        if (*c.opens) {
            ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() > pushed; }, kSettingsGiveUp));
            EXPECT_EQ(navigator.stack.back().name, QString::fromUtf8(c.opens));
            // Read while the screen is still open, since closing it takes its starting value away.
            EXPECT_EQ(openedWith(), QString::fromUtf8(c.openedWith));
            // Closing hands the answer to the waiting action, which then fills the form.
            navigator.closeTop(c.answer);
        }
        ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kSettingsGiveUp));
        // Checks that the action opened no second screen, and none at all where the table names
        // none.
        EXPECT_EQ(navigator.pushed.size(), pushed + (*c.opens ? 1 : 0));
        EXPECT_EQ(form(), QString::fromUtf8(c.after));
        EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    }
}

TEST_F(SettingsScreenTest, ClearPositionAndRebootAskFirst) {
    // One degree north, so that the change to "0.0" can be seen.
    radio.state().advertLatitude = 1000000;
    auto screen = openLoaded();
    // The same call is made twice: the first is refused and the second confirmed.
    presenter.confirmAnswers = {false, true};
    screen->clearPosition();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kSettingsGiveUp));
    screen->clearPosition();
    ASSERT_TRUE(
        runUntil([&] { return screen->isIdle() && screen->latitude() == QStringLiteral("0.0"); }, kSettingsGiveUp));
    // Two calls but one frame: the refused one sent nothing. Both coordinates follow the code as
    // four zero bytes each.
    ASSERT_EQ(radio.receivedFrames(14).size(), 1);
    EXPECT_EQ(radio.receivedFrames(14).first().toHex(), "0e0000000000000000");
    EXPECT_TRUE(barTexts().contains(QLatin1String("Success | Position Cleared")));

    presenter.confirmAnswers = {false};
    screen->reboot();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kSettingsGiveUp));
    // If a reboot had been sent after the refusal, it would have arrived before this round trip
    // ended, so the check for none means something.
    roundTrip();
    EXPECT_TRUE(sent(rebootCode).isEmpty());
    presenter.confirmAnswers = {true};
    screen->reboot();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kSettingsGiveUp));
    ASSERT_EQ(sent(rebootCode).size(), 1);
    // 0x13 is the reboot code 19, followed by the word "reboot" in plain letters.
    EXPECT_EQ(sent(rebootCode).first().toHex(' '), "13 72 65 62 6f 6f 74");
    EXPECT_TRUE(barTexts().contains(QLatin1String("Success | Device is rebooting. You will need to reconnect!")))
        << barTexts().join(QLatin1Char('\n')).toStdString();
    // After the command the app has dropped the connection as well.
    EXPECT_FALSE(ConnectionManager::isConnected());
}

// Every item shown opens its screen; those that act here push nothing.
TEST_F(SettingsScreenTest, EachListItemOpensItsScreen) {
    auto screen = openLoaded();
    // Every item the list may show; those whose screen is not built yet are hidden.
    const QHash<QString, QString> opens = {
        {QStringLiteral("manage_identity_key"), QStringLiteral("ManageIdentityKeyScreen")},
        {QStringLiteral("bluetooth_settings"), QStringLiteral("BluetoothSettingsScreen")},
        {QStringLiteral("contact_settings"), QStringLiteral("ContactSettingsScreen")},
        {QStringLiteral("message_settings"), QStringLiteral("MessageSettingsScreen")},
        {QStringLiteral("notification_settings"), QStringLiteral("NotificationSettingsScreen")},
        {QStringLiteral("position_settings"), QStringLiteral("PositionSettingsScreen")},
        {QStringLiteral("telemetry_settings"), QStringLiteral("TelemetrySettingsScreen")},
        {QStringLiteral("experimental_settings"), QStringLiteral("ExperimentalSettingsScreen")},
        {QStringLiteral("wifi_settings"), QStringLiteral("WifiSettingsScreen")},
        {QStringLiteral("theme"), QStringLiteral("")},
        {QStringLiteral("language"), QStringLiteral("LanguageSelectorScreen")},
        {QStringLiteral("import_config"), QStringLiteral("ImportConfigurationScreen")},
        {QStringLiteral("export_config"), QStringLiteral("ExportConfigurationScreen")},
        {QStringLiteral("export_app_database"), QStringLiteral("")},
        {QStringLiteral("purge_data"), QStringLiteral("PurgeDataScreen")},
        {QStringLiteral("bug_reporting"), QStringLiteral("BugReportingSettingsScreen")},
        {QStringLiteral("debug_logs"), QStringLiteral("DebugLogsScreen")},
        {QStringLiteral("command_line"), QStringLiteral("LocalCommandLineScreen")},
        {QStringLiteral("factory_reset"), QStringLiteral("FactoryResetScreen")},
        {QStringLiteral("reboot"), QStringLiteral("")},
    };
    // Both lists are checked together, since openItem() takes the keys of either.
    QVariantList items = screen->otherSettingsItems() + screen->extraToolsItems();
    QStringList keys;
    for (const QVariant &entry : items)
        keys.append(entry.toMap().value(QStringLiteral("key")).toString());
    // These items must be in the lists. Others named in the table above may be hidden without
    // failing the test.
    for (const char *built : {"bluetooth_settings", "message_settings", "notification_settings", "position_settings",
                              "telemetry_settings", "experimental_settings", "wifi_settings", "contact_settings",
                              "language", "bug_reporting", "theme", "export_app_database", "reboot"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(built))) << built;
    presenter.confirmAnswers.clear();
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const size_t before = navigator.pushed.size();
        screen->openItem(key);
        // An item that waits for its screen's answer stays busy until it closes.
        ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() > before || screen->isIdle(); }, kSettingsGiveUp));
        // A key without an entry gives "?", which is no screen's name, so a new list item fails
        // until the table knows it.
        const QString expected = opens.value(key, QStringLiteral("?"));
        // An empty name stands for an item that acts on the spot; it must not have opened a
        // screen.
        if (expected.isEmpty()) {
            EXPECT_EQ(navigator.pushed.size(), before);
            continue;
        }
        ASSERT_EQ(navigator.pushed.size(), before + 1);
        EXPECT_EQ(navigator.pushed.back().name, expected);
        navigator.closeTop();
        ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kSettingsGiveUp));
    }
    // The own radio's telemetry, marked as such.
    screen->viewTelemetry();
    // Checked without waiting: the screen is on the stack as soon as the call returns.
    ASSERT_FALSE(navigator.stack.empty());
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ContactTelemetryScreen"));
}

TEST_F(SettingsScreenTest, ThemeAndLanguageLabels) {
    struct Case {
        const char *stored;
        const char *next;
    };
    // The themes go round from auto to light to dark and back. A stored value that is none of them
    // starts again at auto.
    for (const Case &c : {Case{"auto", "light"}, Case{"light", "dark"}, Case{"dark", "auto"}, Case{"weird", "auto"}})
        EXPECT_EQ(SettingsScreenState::nextTheme(QString::fromLatin1(c.stored)), QString::fromUtf8(c.next)) << c.stored;
    EXPECT_EQ(SettingsScreenState::languageLabelOf(QStringLiteral("pt-PT")), QStringLiteral("pt-PT"));
    // An unknown code and no code at all both read as "Auto".
    EXPECT_EQ(SettingsScreenState::languageLabelOf(QStringLiteral("xx")), QStringLiteral("Auto"));
    EXPECT_EQ(SettingsScreenState::languageLabelOf(std::nullopt), QStringLiteral("Auto"));

    await(Preferences::appTheme().set(QStringLiteral("dark")));
    auto screen = openLoaded();
    ASSERT_TRUE(runUntil([&] { return screen->themeLabel() == QStringLiteral("Dark"); }, kSettingsGiveUp));
    screen->openItem(QStringLiteral("theme"));
    // One tap goes from dark to auto; the label changes on the open screen, and the new value is
    // stored as well.
    EXPECT_TRUE(runUntil([&] { return screen->themeLabel() == QStringLiteral("Auto"); }, kSettingsGiveUp));
    EXPECT_EQ(await(Preferences::appTheme().get()), QStringLiteral("auto"));
}

} // namespace
