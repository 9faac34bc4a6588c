/*
 * Checks how a node's configuration leaves and enters the program: the file name, the choice of
 * sections, the rows that describe them, and full runs through the export and import screens. The
 * plain tests call ConfigurationExport and ConfigurationSectionRows on values built in memory. The
 * fixture tests drive a fake radio, a database and a presenter that records dialogs, then compare
 * the frames the radio got, the stored rows and the message bars. State carries over within a
 * test, so frames, bars and progress texts are cleared before the step whose effects are counted.
 */
#include "settings_tools_fixture.h"

#include "database/rows/transport_key_util.h"
#include "manager/configuration_export.h"
#include "manager/configuration_import.h"
#include "manager/request_manager.h"
#include "screens/settings/configuration_section_rows.h"
#include "screens/settings/export_configuration_screen_state.h"
#include "screens/settings/import_configuration_screen_state.h"
#include "support/log_capture.h"
#include "utils/hex_util.h"

#include <QFile>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using testing_support::await;
using testing_support::runUntil;

namespace configuration_transfer_test {

using Section = ConfigurationSelection::Section;

// Each code is the first byte of a command frame. They are listed by number, which is not the
// order an import sends them in: there the channel command, 32, comes after 58, and the contact
// command, 9, comes last.
constexpr int setAdvertNameCode = 8;
constexpr int addContactCode = 9;
constexpr int setRadioParamsCode = 11;
constexpr int setTxPowerCode = 12;
constexpr int setAdvertPositionCode = 14;
constexpr int importPrivateKeyCode = 24;
constexpr int setChannelCode = 32;
constexpr int setOtherParamsCode = 38;
constexpr int setAutoAddConfigCode = 58;

QString hex(const QByteArray &bytes) { return HexUtil::bytesToHex(bytes); }

TEST(ConfigurationExportName, KeepsTheNameWithoutWhatFileSystemsRefuse) {
    const QDateTime at(QDate(2025, 3, 4), QTime(5, 6, 7));
    // Dots go as well as the reserved characters, so "1.2" becomes "12", while spaces and
    // non-ASCII text stay. Control characters are dropped, not replaced: tab, 0x7f and newline
    // leave "tabherenew". Without a name the file name begins at the underscore. Date and time
    // parts are zero-padded, so 5:06:07 gives 050607.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {QStringLiteral("My Node 1.2"), QStringLiteral("My Node 12_trellune_config_2025-03-04-050607.json")},
        {QStringLiteral("a/b:c"), QStringLiteral("abc_trellune_config_2025-03-04-050607.json")},
        {QStringLiteral("\\*?\"<>|x"), QStringLiteral("x_trellune_config_2025-03-04-050607.json")},
        {QStringLiteral("tab\there\x7f\nnew"), QStringLiteral("tabherenew_trellune_config_2025-03-04-050607.json")},
        {QStringLiteral("Café 🌲"), QStringLiteral("Café 🌲_trellune_config_2025-03-04-050607.json")},
        {std::nullopt, QStringLiteral("_trellune_config_2025-03-04-050607.json")},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(ConfigurationExport::fileName(name, at), expected);
    }
}

// Sets each section so that a missing one in a result comes from the code under test. Contacts and
// regions are present but empty, which differs from unset: they are still exported and still get a
// row. Discovered contacts are set so that their removal can be seen.
CompanionConfig fullConfig() {
    CompanionConfig config;
    config.name = QStringLiteral("Base");
    config.publicKey = hex(QByteArray(32, '\x11'));
    config.privateKey = hex(QByteArray(64, '\x22'));
    // Frequency is in kHz and bandwidth in Hz, followed by spreading factor, coding rate and TX
    // power. The rows below show these as 869.525 MHz and 250.0 kHz.
    config.radioSettings = RadioSettings{869525, 250000, 11, 5, 22};
    config.positionSettings = PositionSettings{QStringLiteral("-36.848461"), QStringLiteral("174.763336")};
    config.otherSettings = OtherSettings{1, 2};
    config.autoAddSettings = AutoAddSettings{true, false, true, false, true, 4};
    config.channels = QList<companion_config::Channel>{{QStringLiteral("#a"), hex(QByteArray(16, '\x01'))}};
    config.contacts = QList<companion_config::Contact>{};
    config.discoveredContacts = QList<companion_config::DiscoveredContact>{{}};
    config.regionTransportKeys = QList<companion_config::RegionTransportKey>{};
    return config;
}

TEST(ConfigurationExportSections, OnlyThePickedSectionsAndNeverDiscoveredContacts) {
    const CompanionConfig loaded = fullConfig();
    // A new selection has nothing picked, so setting one section selects that one alone.
    ConfigurationSelection contactsOnly;
    contactsOnly.set(Section::Contacts, true);
    const nlohmann::ordered_json onlyContacts = ConfigurationExport::selectedSections(loaded, contactsOnly).toJson();
    // Counts the members of the JSON object: unselected sections must be left out altogether, not
    // written as null, while the empty contact list still counts as a member.
    ASSERT_EQ(onlyContacts.size(), 1u);
    EXPECT_TRUE(onlyContacts.contains("contacts"));

    const CompanionConfig all = ConfigurationExport::selectedSections(loaded, ConfigurationSelection::all());
    CompanionConfig expected = loaded;
    // With all sections selected, the discovered contacts are the single difference between what
    // was loaded and what is exported.
    expected.discoveredContacts.reset();
    EXPECT_EQ(all, expected);
    EXPECT_EQ(ConfigurationExport::selectedSections(loaded, {}), CompanionConfig{});

    // A picked section the radio did not give stays out.
    CompanionConfig withoutAutoAdd = loaded;
    // Selecting a section must not create it: an unset optional stays unset and is not filled with
    // default settings.
    withoutAutoAdd.autoAddSettings.reset();
    EXPECT_FALSE(ConfigurationExport::selectedSections(withoutAutoAdd, ConfigurationSelection::all()).autoAddSettings);

    // The written document is two-space indented and reads back.
    const QByteArray bytes = ConfigurationExport::encode(all);
    // Having the name first depends on an encoder that keeps insertion order. A plain
    // nlohmann::json object sorts its keys, which would put the auto-add or channel members ahead
    // of it.
    EXPECT_TRUE(bytes.startsWith("{\n  \"name\": \"Base\",\n"));
    EXPECT_EQ(CompanionConfig::fromJson(nlohmann::json::parse(bytes.toStdString())), all);
}

TEST(ConfigurationSectionRowsTest, OneRowPerSectionPresentWithItsSummary) {
    const CompanionConfig config = fullConfig();
    const QList<ConfigurationSectionRows::Row> rows =
        ConfigurationSectionRows::rows(config, ConfigurationSectionRows::Purpose::Export);
    // Nine rows, although more members are set: the two keys share one identity row, and
    // discovered contacts have none.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], (ConfigurationSectionRows::Row{Section::Name, QStringLiteral("Name"), QStringLiteral("Base")}));
    EXPECT_EQ(rows[1].title, QStringLiteral("Private Identity Key"));
    // The public key is cut to its first and last six hex digits, and the private key is never
    // printed, not even in part.
    EXPECT_EQ(rows[1].subtitle,
              QStringLiteral("Your private key must be kept secret. It should only be exported as a backup.\n"
                             "Public Key: <111111...111111>\nPrivate Key: <hidden>"));
    EXPECT_EQ(rows[2].subtitle,
              QStringLiteral(
                  "Frequency: 869.525 MHz\nBandwidth: 250.0 kHz\nSpreading Factor: 11\nCoding Rate: 5\nTX Power: 22"));
    EXPECT_EQ(rows[3].subtitle, QStringLiteral("-36.848461, 174.763336"));
    EXPECT_EQ(rows[4].subtitle, QStringLiteral("Manual Add Contacts: 1\nShare Position in Advert: 2"));
    // The stored hop value 4 is shown as 3, and the hop line comes before the overwrite line.
    EXPECT_EQ(rows[5].subtitle,
              QStringLiteral("Auto Add Chat Users: true\nAuto Add Repeaters: false\nAuto Add Room Servers: true\n"
                             "Auto Add Sensors: false\nAuto Add Max Hops: 3\nOverwrite Oldest: true"));
    EXPECT_EQ(rows[6], (ConfigurationSectionRows::Row{Section::Channels, QStringLiteral("Channels (1)"),
                                                      QStringLiteral("All channels will be exported.")}));
    EXPECT_EQ(rows[7].title, QStringLiteral("Contacts (0)"));
    EXPECT_EQ(rows[8], (ConfigurationSectionRows::Row{Section::Regions, QStringLiteral("Regions (0)"),
                                                      QStringLiteral("All regions will be exported.")}));

    // The same configuration gives the same sections for either purpose; what changes is the
    // explanatory text, since importing can replace or merge data where exporting only copies it.
    const QList<ConfigurationSectionRows::Row> importRows =
        ConfigurationSectionRows::rows(config, ConfigurationSectionRows::Purpose::Import);
    EXPECT_TRUE(importRows[1].subtitle.startsWith(
        QStringLiteral("Importing this private key will overwrite your current identity.\n")));
    EXPECT_EQ(importRows[6].subtitle,
              QStringLiteral("New channels will be added.\nExisting channels will not change."));
    EXPECT_EQ(importRows[7].subtitle,
              QStringLiteral("New contacts will be added.\nExisting contacts will be updated."));
    EXPECT_EQ(importRows[8].subtitle, QStringLiteral("New regions will be added."));

    // A public key without its private key, or the reverse, gives no identity row.
    CompanionConfig publicOnly;
    publicOnly.name = QStringLiteral("N");
    publicOnly.publicKey = config.publicKey;
    // The one row is the name; the lone public key adds nothing.
    EXPECT_EQ(ConfigurationSectionRows::rows(publicOnly, ConfigurationSectionRows::Purpose::Import).size(), 1);
    EXPECT_TRUE(ConfigurationSectionRows::rows({}, ConfigurationSectionRows::Purpose::Export).isEmpty());

    // The stored value is one more than the hop count shown, which leaves 0 free to mean no limit.
    // Unset is a third state and must not be read as 0.
    EXPECT_EQ(ConfigurationSectionRows::formatAutoAddMaxHops(std::nullopt), QStringLiteral("(not set)"));
    EXPECT_EQ(ConfigurationSectionRows::formatAutoAddMaxHops(0), QStringLiteral("(no limit)"));
    EXPECT_EQ(ConfigurationSectionRows::formatAutoAddMaxHops(4), QStringLiteral("3"));
}

// Adds import helpers to the shared settings fixture, whose radio, presenter, database and
// temporary folder the tests use directly.
class ConfigurationTransferTest : public SettingsToolsFixture {
protected:
    // The first position of a frame with `code` among those the radio got, or -1.
    qsizetype firstFrame(int code) const {
        // Empty frames are skipped because they have no first byte to read. The cast to quint8
        // keeps the comparison right where char is signed. A result of -1 sorts before any real
        // position, so callers comparing positions must rule it out first.
        const QList<QByteArray> &frames = radio.receivedFrames();
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (!frames[i].isEmpty() && quint8(frames[i][0]) == code) return i;
        return -1;
    }
    // Opening with WriteOnly truncates, so a name can be reused within a test. The file is closed,
    // and its bytes flushed, when the QFile goes out of scope, before a caller can use the
    // returned path.
    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("config.json")) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Imports `config` with the progress texts recorded, until its outcome bar shows.
    void import(const CompanionConfig &config, ConfigurationSelection selection = ConfigurationSelection::all()) {
        // Bars and progress from an earlier run would otherwise be counted as this one's, as in
        // the test that imports many times in a row.
        presenter.messageBars.clear();
        progress.clear();
        auto task = ConfigurationImport::runWithDialogs(config, selection,
                                                        [this](const QString &text) { progress.append(text); });
        // The progress callback holds `this`, so the task is awaited here and does not outlive the
        // fixture.
        await(std::move(task), giveUp);
        // A failed ASSERT returns from this helper only, and the calling test goes on. That is why
        // outcome() has to cope with an empty list of bars.
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        // Success and failure alike must leave a bar that stays up for a day, so that the result
        // of a long import is not missed.
        EXPECT_EQ(presenter.messageBars[0].duration, std::chrono::hours(24));
    }
    QString outcome() const {
        return presenter.messageBars.empty()
                   ? QString()
                   : presenter.messageBars[0].title + QStringLiteral(" | ") + presenter.messageBars[0].message;
    }
    // Name and key come from the fake radio's numbered contacts, so different indexes give
    // different contacts. The members set here are enough for an entry to be imported; tests then
    // remove or spoil one of them.
    static companion_config::Contact contactEntry(int index) {
        const FakeRadioContact numbered = FakeRadioFrames::numberedContact(index);
        return {.type = 1,
                .name = numbered.name,
                .publicKey = hex(numbered.publicKey),
                .flags = 0,
                .latitude = QStringLiteral("1.5"),
                .longitude = QStringLiteral("-2.25"),
                .lastAdvert = 1700000000};
    }

    // Progress texts of the latest import() call, in the order they were announced.
    QStringList progress;
};

// Every section of the radio and the store, offered to the save dialog
// under the radio's name; cancelling says nothing; a failed write says so.
TEST_F(ConfigurationTransferTest, ExportSavesThePickedSectionsWhereTheUserChooses) {
    // The zero hop limit is deliberate: the export must write it as 0, not treat it as missing.
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x01, 0};
    radio.state().contacts = {FakeRadioFrames::numberedContact(1)};
    radio.state().channels[0] = {QStringLiteral("Club"), QByteArray(16, '\x07')};
    // The syncs bring the radio's contact and channel into the database before the screen loads;
    // the region key is put there directly.
    await(RequestManager::syncContacts());
    await(RequestManager::syncChannels());
    await(database->upsertRegionTransportKey(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#north")),
                                             QStringLiteral("#north")));
    // Capture starts before the screen exists, so the key check at the end covers loading, both
    // successful exports, the cancelled one and the failed one.
    LogCapture log;

    ExportConfigurationScreenState screen({});
    ASSERT_TRUE(runUntil([&] { return screen.isLoaded() && screen.isIdle(); }, giveUp));
    ASSERT_EQ(screen.rows().size(), 9);

    // Nothing picked at first; an export then writes an empty document.
    const QString path = folder.filePath(QStringLiteral("saved.json"));
    // The list holds the presenter's answers to coming save dialogs. An answer is used up by one
    // dialog, and a dialog that finds none left counts as cancelled, which the cancel step below
    // relies on.
    presenter.saveFileAnswers = {path};
    screen.exportConfiguration();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    EXPECT_EQ(bars(DialogPresenter::MessageBarKind::Success),
              QStringList{QStringLiteral("Success | Config Exported!")});
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), "{}");
    // The file can hold the private key, so group and others must have no read permission. This
    // holds even for the empty document, as the permissions cannot depend on what was picked.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    presenter.messageBars.clear();
    screen.selectAll();
    // The same path again: the second export has to replace the "{}" written by the first, or the
    // parse below would find no sections.
    presenter.saveFileAnswers = {path};
    screen.exportConfiguration();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    // The suggested names pile up over both exports, so index 1 belongs to the second. Only its
    // beginning is compared, because the rest contains the current time.
    ASSERT_EQ(presenter.saveFileNames.size(), 2);
    EXPECT_TRUE(presenter.saveFileNames[1].startsWith(QStringLiteral("Fake Radio_trellune_config_")));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const CompanionConfig document = CompanionConfig::fromJson(nlohmann::json::parse(saved.readAll().toStdString()));
    EXPECT_EQ(document.name, QStringLiteral("Fake Radio"));
    EXPECT_EQ(document.privateKey, hex(QByteArray(64, '\x4B')));
    ASSERT_TRUE(document.channels && document.channels->size() == 1);
    ASSERT_TRUE(document.contacts && document.contacts->size() == 1);
    ASSERT_TRUE(document.regionTransportKeys && document.regionTransportKeys->size() == 1);
    ASSERT_TRUE(document.autoAddSettings);
    EXPECT_EQ(document.autoAddSettings->autoAddMaxHops, 0);
    EXPECT_FALSE(document.discoveredContacts);

    // Cancelled: nothing shown. A write that fails: its error.
    presenter.messageBars.clear();
    // No answer is queued, so the dialog is cancelled. With no bar to wait for, the end is
    // recognised by the screen being neither busy nor loading.
    screen.exportConfiguration();
    ASSERT_TRUE(runUntil([&] { return !screen.isBusy() && screen.isIdle(); }, giveUp));
    EXPECT_TRUE(presenter.messageBars.empty());
    // The parent folder does not exist, so the file cannot be opened for writing.
    presenter.saveFileAnswers = {folder.filePath(QStringLiteral("missing/folder/x.json"))};
    screen.exportConfiguration();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Failed to Export Config | ")))
        << errors().first().toStdString();

    // Searching for the first 32 hex digits, 16 of the 64 bytes, also catches a log line that
    // shows only the start of the key. Case is ignored because hex may be logged either way.
    const QString keyHex = hex(QByteArray(64, '\x4B'));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(keyHex.left(32), Qt::CaseInsensitive)) << line.toStdString();
}

TEST_F(ConfigurationTransferTest, ExportKeepsLoadingWithoutARadio) {
    // Without a connection the screen's work comes to an end, but it never counts as loaded and
    // offers no rows.
    ConnectionManager::setCurrentConnection(nullptr);
    ExportConfigurationScreenState screen({});
    ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }, giveUp));
    EXPECT_FALSE(screen.isLoaded());
    EXPECT_TRUE(screen.rows().isEmpty());
    // Checked without waiting: the call must return at once, without becoming busy and without
    // opening a save dialog.
    screen.exportConfiguration();
    EXPECT_FALSE(screen.isBusy());
    EXPECT_TRUE(presenter.saveFileNames.isEmpty());
}

// A full file: every section in its order, each step announced, the own key
// left out, custom names after the contact sync, a stored channel untouched.
TEST_F(ConfigurationTransferTest, ImportAppliesEverySectionInOrder) {
    // This channel is already in the database under the name "Old". The import below offers the
    // same secret under another name.
    const QByteArray storedSecret(16, '\x03');
    radio.state().channels[0] = {QStringLiteral("Old"), storedSecret};
    await(RequestManager::syncChannels());
    // Drops the frames caused by the sync, so that positions and counts refer to the import alone.
    radio.clearReceivedFrames();

    CompanionConfig config;
    config.name = QStringLiteral("Imported");
    config.publicKey = hex(QByteArray(32, '\x11'));
    config.privateKey = hex(QByteArray(64, '\x22')).toUpper();
    // TX power is left unset on purpose; its command must then not be sent.
    config.radioSettings =
        RadioSettings{.frequency = 915000, .bandwidth = 125000, .spreadingFactor = 9, .codingRate = 6};
    // More digits than the radio's micro-degrees can hold, to show the rounding. 174.7600006 is
    // 174760000.6 micro-degrees and becomes 174760001, where cutting off would give 174760000;
    // -36848461.4 becomes -36848461.
    config.positionSettings = PositionSettings{QStringLiteral("-36.8484614"), QStringLiteral("174.7600006")};
    config.otherSettings = OtherSettings{.manualAddContacts = 1};
    config.autoAddSettings = AutoAddSettings{.autoAddChat = true, .autoAddMaxHops = 3};
    const QByteArray newSecret(16, '\x04');
    const QByteArray scopeKey = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#nz"));
    // Channels are matched by secret, not by name. The first entry repeats the stored secret with
    // a new name, scope and retention, none of which may be taken over; the second is new.
    config.channels = QList<companion_config::Channel>{
        {QStringLiteral("Renamed"), hex(storedSecret), QStringLiteral("#nz"), hex(scopeKey), 60},
        {QStringLiteral("New"), hex(newSecret), QStringLiteral("#nz"), hex(scopeKey), 3600},
    };
    QList<companion_config::Contact> contacts;
    for (int i = 1; i <= 120; ++i) {
        companion_config::Contact entry = contactEntry(i);
        // Hits 24, 48, 72, 96 and 120, which gives the five custom names counted below.
        if (i % 24 == 0) entry.customName = QStringLiteral("Friend %1").arg(i);
        contacts.append(entry);
    }
    // Numbers 500 and 501 lie outside the loop's range, so these two entries cannot be confused
    // with one of the 120 regular contacts. Together they bring the total to 122.
    companion_config::Contact own = contactEntry(500);
    own.publicKey = hex(radio.state().publicKey);
    contacts.append(own);
    // Missing a member it needs: skipped, still counted.
    companion_config::Contact incomplete = contactEntry(501);
    incomplete.lastAdvert.reset();
    contacts.append(incomplete);
    config.contacts = contacts;
    // The second entry has no name, but its key is the scope key of the channels. In this
    // configuration the name "#nz", expected in the stored regions, appears only on those
    // channels.
    config.regionTransportKeys = QList<companion_config::RegionTransportKey>{
        {QStringLiteral("#north"), hex(TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#north")))},
        {std::nullopt, hex(scopeKey)}};

    import(config);
    EXPECT_EQ(outcome(), QStringLiteral("Success | Config Imported!"));

    // Single settings are announced once, list entries with position and total. The channel sync
    // comes after the last channel and before the first contact.
    const QStringList expectedStart = {QStringLiteral("Importing: Name"),
                                       QStringLiteral("Importing: Identity Key"),
                                       QStringLiteral("Importing: Radio Settings"),
                                       QStringLiteral("Importing: Position Settings"),
                                       QStringLiteral("Importing: Other Settings"),
                                       QStringLiteral("Importing: Auto Add Settings"),
                                       QStringLiteral("Importing: Channels (1/2)"),
                                       QStringLiteral("Importing: Channels (2/2)"),
                                       QStringLiteral("Importing: Syncing Channels"),
                                       QStringLiteral("Importing: Contacts (1/122)")};
    ASSERT_GT(progress.size(), expectedStart.size());
    EXPECT_EQ(progress.mid(0, expectedStart.size()), expectedStart);
    // The total of 5 counts only entries with a custom name, not all 122 contacts. The list is
    // compared from the end, so the contact steps in between need not be spelled out.
    const QStringList expectedEnd = {
        QStringLiteral("Importing: Contacts (122/122)"), QStringLiteral("Importing: Syncing Contacts"),
        QStringLiteral("Importing: Custom Name (1/5)"),  QStringLiteral("Importing: Custom Name (2/5)"),
        QStringLiteral("Importing: Custom Name (3/5)"),  QStringLiteral("Importing: Custom Name (4/5)"),
        QStringLiteral("Importing: Custom Name (5/5)"),  QStringLiteral("Importing: Regions (1/2)"),
        QStringLiteral("Importing: Regions (2/2)")};
    EXPECT_EQ(progress.mid(progress.size() - expectedEnd.size()), expectedEnd);

    // The commands in section order; no TX power without one in the file.
    const QList<int> order = {setAdvertNameCode,  importPrivateKeyCode, setRadioParamsCode, setAdvertPositionCode,
                              setOtherParamsCode, setAutoAddConfigCode, setChannelCode,     addContactCode};
    // Compares the first frame of each neighbouring pair. The earlier one is asserted to exist,
    // since -1 would pass the less-than test; a missing later one fails that test by itself.
    for (qsizetype i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_GE(firstFrame(order[i - 1]), 0);
        EXPECT_LT(firstFrame(order[i - 1]), firstFrame(order[i]));
    }
    EXPECT_TRUE(sent(setTxPowerCode).isEmpty());
    // The frame is the code followed directly by the name, with no length or terminator.
    EXPECT_EQ(sent(setAdvertNameCode).first(), QByteArray("\x08Imported"));
    // The key's hex text goes out as 64 raw bytes after the code.
    EXPECT_EQ(sent(importPrivateKeyCode).first(), QByteArray(1, char(importPrivateKeyCode)) + QByteArray(64, '\x22'));
    EXPECT_EQ(radio.state().radioFrequencyKhz, 915000u);
    EXPECT_EQ(radio.state().radioBandwidthHz, 125000u);
    // The nearest micro-degree.
    EXPECT_EQ(radio.state().advertLatitude, -36848461);
    EXPECT_EQ(radio.state().advertLongitude, 174760001);
    EXPECT_EQ(radio.state().manualAddContacts, 1);
    ASSERT_TRUE(radio.state().autoAdd);
    EXPECT_EQ(radio.state().autoAdd->maxHops, 3);

    // Only the new channel went to the radio, with its scope and retention.
    ASSERT_EQ(sent(setChannelCode).size(), 1);
    // The existing channel keeps its name and has no scope, although the file gave it both.
    const std::optional<Channel> old = await(database->getChannelBySecret(storedSecret));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name, QStringLiteral("Old"));
    EXPECT_FALSE(old->regionScopeName);
    const std::optional<Channel> added = await(database->getChannelBySecret(newSecret));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, QStringLiteral("New"));
    EXPECT_EQ(added->regionScopeName, QStringLiteral("#nz"));
    // The database holds the scope key as hex text, while secrets are looked up by their raw
    // bytes.
    EXPECT_EQ(added->regionScopeKey, hex(scopeKey));
    EXPECT_EQ(added->messageRetentionDurationSeconds, 3600);

    // 120 contacts; neither the radio's own key nor the incomplete entry.
    EXPECT_EQ(sent(addContactCode).size(), 120);
    // The public key takes up the 32 bytes right after the code.
    for (const QByteArray &frame : sent(addContactCode))
        EXPECT_NE(frame.mid(1, 32), radio.state().publicKey);
    const QList<Contact> stored = await(database->getContacts());
    EXPECT_EQ(stored.size(), 120);
    int named = 0;
    for (const Contact &contact : stored) {
        if (contact.customName) {
            ++named;
            EXPECT_TRUE(contact.customName->startsWith(QStringLiteral("Friend ")));
        }
    }
    EXPECT_EQ(named, 5);
    QStringList regions;
    for (const RegionTransportKey &key : await(database->getRegionTransportKeys()))
        regions.append(key.name);
    // Sorted because the order in which the database returns the keys does not matter here. The
    // "#nz" key occurs in two channels and a region entry, yet is stored once.
    regions.sort();
    EXPECT_EQ(regions, (QStringList{QStringLiteral("#north"), QStringLiteral("#nz")}));
}

// A value the radio cannot take, or a latitude that is no number, ends the
// import before its entry goes out; what came before stays.
TEST_F(ConfigurationTransferTest, AMalformedValueEndsTheImportBeforeItIsSent) {
    // One way to spoil an otherwise valid configuration, the message expected in the failure bar,
    // and the command that must then not be sent.
    struct Case {
        const char *name;
        std::function<void(CompanionConfig &)> spoil;
        QString message;
        int unsentCode;
    };
    const QString notByte = QStringLiteral("%1 is not a whole number from 0 to 255");
    // Numeric limits are mostly tested one step outside: 1 << 32 is 4294967296, just over the
    // limit, and TX power 128 is just over 127. The bad power must also hold back the radio
    // parameters, so the section's values are checked before its first command. The two cases with
    // an empty message are told apart by name in the loop below; renaming either means changing
    // that branch as well.
    const std::vector<Case> cases = {
        {"latitude not a number", [](CompanionConfig &c) { (*c.contacts)[0].latitude = QStringLiteral("abc"); },
         QStringLiteral("Invalid double"), addContactCode},
        {"private key of 32 bytes", [](CompanionConfig &c) { c.privateKey = hex(QByteArray(32, '\x22')); },
         QStringLiteral("Expanded private key is unexpected length."), importPrivateKeyCode},
        {"empty private key skipped", [](CompanionConfig &c) { c.privateKey = QString(); }, {}, importPrivateKeyCode},
        {"secret of 15 bytes", [](CompanionConfig &c) { (*c.channels)[0].secret = hex(QByteArray(15, '\x05')); },
         QStringLiteral("channel secret is not 16 bytes"), setChannelCode},
        {"scope key of 8 bytes",
         [](CompanionConfig &c) {
             (*c.channels)[0].regionScopeName = QStringLiteral("#nz");
             (*c.channels)[0].regionScopeKey = hex(QByteArray(8, '\x05'));
         },
         QStringLiteral("region_scope_key is not 16 bytes"), setChannelCode},
        {"frequency beyond 32 bits", [](CompanionConfig &c) { c.radioSettings->frequency = int64_t(1) << 32; },
         QStringLiteral("frequency is not a whole number from 0 to 4294967295"), setRadioParamsCode},
        {"negative bandwidth", [](CompanionConfig &c) { c.radioSettings->bandwidth = -1; },
         QStringLiteral("bandwidth is not a whole number from 0 to 4294967295"), setRadioParamsCode},
        {"spreading factor 256", [](CompanionConfig &c) { c.radioSettings->spreadingFactor = 256; },
         notByte.arg(QStringLiteral("spreading_factor")), setRadioParamsCode},
        {"power 128", [](CompanionConfig &c) { c.radioSettings->txPower = 128; },
         QStringLiteral("tx_power is not a whole number from -128 to 127"), setRadioParamsCode},
        {"manual add 256", [](CompanionConfig &c) { c.otherSettings->manualAddContacts = 256; },
         notByte.arg(QStringLiteral("manual_add_contacts")), setOtherParamsCode},
        {"max hops 300", [](CompanionConfig &c) { c.autoAddSettings->autoAddMaxHops = 300; },
         notByte.arg(QStringLiteral("auto_add_max_hops")), setAutoAddConfigCode},
        {"contact type 256", [](CompanionConfig &c) { (*c.contacts)[0].type = 256; },
         notByte.arg(QStringLiteral("type")), addContactCode},
        {"contact flags -1", [](CompanionConfig &c) { (*c.contacts)[0].flags = -1; },
         notByte.arg(QStringLiteral("flags")), addContactCode},
        {"contact key of 4 bytes", [](CompanionConfig &c) { (*c.contacts)[0].publicKey = QStringLiteral("c0ffee00"); },
         QStringLiteral("a contact's public key is 32 bytes"), addContactCode},
        {"latitude off the globe",
         [](CompanionConfig &c) { c.positionSettings->latitude = QStringLiteral("91"); },
         {},
         setAdvertPositionCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one spoiled value cannot leak into the next. The frame list
        // is cleared too, but the radio and the database carry over from case to case.
        CompanionConfig config;
        config.name = QStringLiteral("Kept");
        config.privateKey = hex(QByteArray(64, '\x22'));
        config.radioSettings = RadioSettings{869525, 250000, 11, 5, 20};
        config.positionSettings = PositionSettings{QStringLiteral("1"), QStringLiteral("2")};
        config.otherSettings = OtherSettings{0, 0};
        config.autoAddSettings = AutoAddSettings{};
        config.channels = QList<companion_config::Channel>{{QStringLiteral("C"), hex(QByteArray(16, '\x05'))}};
        config.contacts = QList<companion_config::Contact>{contactEntry(7)};
        c.spoil(config);
        radio.clearReceivedFrames();
        import(config);
        // The name is the first section, so its command goes out in each case and shows that
        // earlier steps are not held back by a bad value further on.
        EXPECT_EQ(sent(setAdvertNameCode).size(), 1);
        EXPECT_TRUE(sent(c.unsentCode).isEmpty());
        if (QString::fromLatin1(c.name) == QStringLiteral("empty private key skipped")) {
            // An empty private key counts as none: the step sends nothing and the import still
            // succeeds, unlike a key of the wrong length.
            EXPECT_EQ(outcome(), QStringLiteral("Success | Config Imported!"));
        } else if (QString::fromLatin1(c.name) == QStringLiteral("latitude off the globe")) {
            // Only the title is fixed here; the text after it is left open.
            EXPECT_TRUE(outcome().startsWith(QStringLiteral("Failed to Import Config | "))) << outcome().toStdString();
        } else {
            EXPECT_EQ(outcome(), QStringLiteral("Failed to Import Config | ") + c.message);
        }
    }
    // The radio settings' power alone: only the power goes out.
    CompanionConfig powerOnly;
    // With no frequency, bandwidth, spreading factor or coding rate there is nothing to put in a
    // radio parameter command. The expected frame 0c11 is code 12 followed by the power, 17.
    powerOnly.radioSettings = RadioSettings{.txPower = 17};
    radio.clearReceivedFrames();
    import(powerOnly);
    EXPECT_EQ(sent(setTxPowerCode), QList<QByteArray>{QByteArray::fromHex("0c11")});
    EXPECT_TRUE(sent(setRadioParamsCode).isEmpty());
}

// The screen: a file picked (cancelling or a file that is no configuration
// changes nothing), every section selected of a file with only channels;
// the import goes on and reports after the screen closed.
TEST_F(ConfigurationTransferTest, ImportScreenRunsOnAfterItCloses) {
    // Held by pointer so that the test can destroy the screen while its import is running.
    auto screen = std::make_unique<ImportConfigurationScreenState>(ImportConfigurationScreenState::Args{});
    // No answer is queued for the open dialog, so this first try is cancelled.
    screen->selectConfigurationFile();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, giveUp));
    ASSERT_EQ(presenter.openFileFilters.size(), 1u);
    EXPECT_EQ(presenter.openFileFilters[0], QStringList{QStringLiteral("* (*)")});
    EXPECT_FALSE(screen->isLoaded());
    // Three stages of failure: text that is not JSON, JSON that is not an object, and an object
    // whose member has the wrong type. Each leaves the screen unloaded and shows no bar.
    for (const QByteArray &bad : {QByteArray("not json"), QByteArray("[1]"), QByteArray(R"({"name": 5})")}) {
        presenter.openFileAnswers = {writeFile(bad, QStringLiteral("bad.json"))};
        screen->selectConfigurationFile();
        ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, giveUp));
        EXPECT_FALSE(screen->isLoaded());
    }
    EXPECT_TRUE(presenter.messageBars.empty());

    CompanionConfig channelsOnly;
    channelsOnly.channels = QList<companion_config::Channel>{{QStringLiteral("One"), hex(QByteArray(16, '\x09'))}};
    presenter.openFileAnswers = {writeFile(ConfigurationExport::encode(channelsOnly))};
    screen->selectConfigurationFile();
    ASSERT_TRUE(runUntil([&] { return screen->isLoaded(); }, giveUp));
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0].toMap()[QStringLiteral("title")].toString(), QStringLiteral("Channels (1)"));
    // Sections start unchecked, so nothing is imported until the user picks something.
    EXPECT_FALSE(screen->rows()[0].toMap()[QStringLiteral("checked")].toBool());
    EXPECT_EQ(screen->infoText(), QStringLiteral("Please select data to import."));

    screen->selectAll();
    QStringList shown;
    // The screen is also the connection's context object, so the connection ends with it and the
    // lambda cannot run on a destroyed screen.
    QObject::connect(screen.get(), &ImportConfigurationScreenState::infoTextChanged, screen.get(),
                     [&] { shown.append(screen->infoText()); });
    screen->importConfiguration();
    // Busy must be set before the call returns; that is what lets the second call below be turned
    // away.
    EXPECT_TRUE(screen->isBusy());
    // Waiting for a progress text makes sure the import is under way before the screen is
    // destroyed.
    ASSERT_TRUE(runUntil([&] { return shown.contains(QLatin1String("Importing: Channels (1/1)")); }, giveUp));
    screen->importConfiguration(); // ignored while one runs
    // From here on the import runs without its screen, so it must not use the screen's state to
    // finish or to show its bar.
    screen.reset();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    EXPECT_EQ(bars(DialogPresenter::MessageBarKind::Success),
              QStringList{QStringLiteral("Success | Config Imported!")});
    EXPECT_EQ(sent(setChannelCode).size(), 1);
    // Selecting everything does not add sections the file lacks: without a name in it, no name
    // command is sent.
    EXPECT_TRUE(sent(setAdvertNameCode).isEmpty());
    // Finding the channel in the database shows that the work was completed after the screen had
    // gone, not just reported.
    EXPECT_TRUE(await(database->getChannelBySecret(QByteArray(16, '\x09'))).has_value());
}

} // namespace configuration_transfer_test
