/*
 * Drives three probe commands that deal with configurations: config-export and config-import
 * against a fake radio with a data folder, and companion-setup, which takes its JSON on the
 * command line and is given no radio. The tests run the probe and compare its printed lines;
 * imports are also checked through the radio's state and, for retention, through the SQLite
 * database left in the folder. A config file has to be written and closed before the probe runs.
 */
#include "probe_runner.h"

#include "support/fake_radio.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Returns the values of the member, not the whole lines, in printed order. Lines without the
// member are passed over, so an empty result means that none was printed.
std::vector<json> linesWith(const ProbeRun &run, const char *member) {
    std::vector<json> found;
    for (const auto &line : run.lines)
        if (line.contains(member)) found.push_back(line[member]);
    return found;
}

class ProbeConfigCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(radio.start());
    }
    QTemporaryDir folder;
    FakeRadio radio;
};

TEST_F(ProbeConfigCommands, ExportPrintsTheNameAndThePickedSections) {
    // A fixed --now makes the file name predictable: 2025-03-04T05:06:07 becomes
    // 2025-03-04-050607. A picked section with nothing in it is still written, here as an empty
    // contacts array.
    const ProbeRun run = runProbe({QStringLiteral("config-export"), radio.address(), QStringLiteral("--data-dir"),
                                   folder.path(), QStringLiteral("--now"), QStringLiteral("2025-03-04T05:06:07"),
                                   QStringLiteral("contacts"), QStringLiteral("name")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_EQ(run.lines.size(), 1u) << run.standardError.toStdString();
    EXPECT_EQ(run.lines[0]["fileName"], "Fake Radio_trellune_config_2025-03-04-050607.json");
    EXPECT_EQ(run.lines[0]["document"], json({{"name", "Fake Radio"}, {"contacts", json::array()}}));

    // With no section named a default choice applies, which takes in the private key and the radio
    // settings but not the discovered contacts.
    const ProbeRun all =
        runProbe({QStringLiteral("config-export"), radio.address(), QStringLiteral("--data-dir"), folder.path()});
    ASSERT_EQ(all.lines.size(), 1u) << all.standardError.toStdString();
    EXPECT_EQ(all.lines[0]["document"]["private_key"], QByteArray(64, '\x4B').toHex().toStdString());
    EXPECT_TRUE(all.lines[0]["document"].contains("radio_settings"));
    EXPECT_FALSE(all.lines[0]["document"].contains("discovered_contacts"));

    // An unknown section name and a missing data folder both count as bad usage and exit with 2,
    // unlike failures met while working, which exit with 0.
    EXPECT_EQ(runProbe({QStringLiteral("config-export"), radio.address(), QStringLiteral("--data-dir"), folder.path(),
                        QStringLiteral("everything")})
                  .exitCode,
              2);
    EXPECT_EQ(runProbe({QStringLiteral("config-export"), radio.address()}).exitCode, 2);
}

TEST_F(ProbeConfigCommands, ImportPrintsEachStepItsFramesAndTheOutcome) {
    const QString path = folder.filePath(QStringLiteral("config.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The latitude "abc" is the one bad value, placed in the contacts so that the import fails
    // after the name and channels have been handled.
    file.write(R"({"name": "Imported", "channels": [{"name": "One", "secret": "00112233445566778899aabbccddeeff"}],
                   "contacts": [{"type": 1, "name": "A", "public_key": ")" +
               QByteArray(64, 'a') + R"(", "flags": 0, "latitude": "abc", "longitude": "1", "last_advert": 1}]})");
    // QFile buffers what it writes; without the close the probe could read a file that is still
    // empty.
    file.close();

    const ProbeRun run =
        runProbe({QStringLiteral("config-import"), radio.address(), QStringLiteral("--data-dir"), folder.path(), path});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::vector<json> steps = linesWith(run, "progress");
    // The Identity Key step is announced although the file holds no key, and the contact's step is
    // announced before its latitude is found to be bad.
    EXPECT_EQ(steps, std::vector<json>({"Importing: Name", "Importing: Identity Key", "Importing: Channels (1/1)",
                                        "Importing: Syncing Channels", "Importing: Contacts (1/1)"}));
    const std::vector<json> frames = linesWith(run, "frame");
    // Code 08 followed by "Imported" in hexadecimal. Only its presence is checked, since the
    // import sends other frames as well.
    EXPECT_NE(std::find(frames.begin(), frames.end(), json("08496d706f72746564")), frames.end());
    EXPECT_EQ(
        linesWith(run, "dialog"),
        std::vector<json>({{{"kind", "error"}, {"title", "Failed to Import Config"}, {"message", "Invalid double"}}}));
    // The failed contact does not undo the earlier steps: the radio keeps its new name.
    EXPECT_EQ(radio.state().name, QStringLiteral("Imported"));

    // Only the sections named.
    const ProbeRun named = runProbe({QStringLiteral("config-import"), radio.address(), QStringLiteral("--data-dir"),
                                     folder.path(), path, QStringLiteral("channels")});
    // The same file now succeeds, because the contacts with the bad latitude are not among the
    // named sections. The name and identity steps are gone as well.
    EXPECT_EQ(linesWith(named, "progress"),
              std::vector<json>({"Importing: Channels (1/1)", "Importing: Syncing Channels"}));
    EXPECT_EQ(linesWith(named, "dialog"),
              std::vector<json>({{{"kind", "success"}, {"title", "Success"}, {"message", "Config Imported!"}}}));

    // This file was never written, so the run ends with one error line and announces no step.
    const ProbeRun missing = runProbe({QStringLiteral("config-import"), radio.address(), QStringLiteral("--data-dir"),
                                       folder.path(), folder.filePath(QStringLiteral("none.json"))});
    ASSERT_EQ(missing.lines.size(), 1u);
    EXPECT_TRUE(missing.lines[0].contains("error"));
}

// A retention of 0 would delete the channel's whole history each time its
// conversation opens: it is not stored, the channel keeps every message, and
// the progress says so.
TEST_F(ProbeConfigCommands, ImportOfARetentionOfZeroStoresNone) {
    const QString path = folder.filePath(QStringLiteral("config.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The zero is given outright: the test is about a retention that is present but unusable, not
    // one left out of the file.
    file.write(R"({"channels": [{"name": "Zero", "secret": "00112233445566778899aabbccddeeff",
                                 "message_retention_duration_seconds": 0}]})");
    file.close();

    const ProbeRun run = runProbe({QStringLiteral("config-import"), radio.address(), QStringLiteral("--data-dir"),
                                   folder.path(), path, QStringLiteral("channels")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(linesWith(run, "progress"),
              std::vector<json>({"Importing: Channels (1/1)",
                                 "Message retention of 0 seconds cannot be used: every message is kept.",
                                 "Importing: Syncing Channels"}));
    EXPECT_EQ(linesWith(run, "dialog"),
              std::vector<json>({{{"kind", "success"}, {"title", "Success"}, {"message", "Config Imported!"}}}));

    // The database is named after the radio's public key in hexadecimal, so the path can be worked
    // out from the fake radio's state.
    const QString store = folder.filePath(
        QStringLiteral("trellune_") + QString::fromLatin1(radio.state().publicKey.toHex()) + QStringLiteral(".sqlite"));
    sqlite3 *db = nullptr;
    // Opening read-only keeps SQLite from creating an empty database when the path is wrong; the
    // open fails instead.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // typeof tells a missing value from a stored 0: it gives "null" for the one and "integer" for
    // the other, while reading the column as an int would give 0 for both.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT typeof(message_retention_duration_seconds) FROM channels "
                                 "WHERE name = 'Zero'",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is gone once it is finalized, so it is copied into a
    // string and compared before that.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))), "null");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// The raw line is compared so that member order and number forms such as 250.0 count too. Numbers
// given as text come out as numbers, and a path hash size of 2 becomes pathHashMode 1. The channel
// with the secret "zz" and the contact of type 300 are dropped without making the whole link
// invalid, and the kept secret is printed in lower case.
TEST(ProbeCompanionSetup, PrintsWhatTheScreenMakesOfTheLink) {
    const ProbeRun run = runProbe(
        {QStringLiteral("companion-setup"),
         QStringLiteral(
             R"({"radio_settings":{"title":"EU","description":"Narrow","frequency":"869.525","spreading_factor":"11",)"
             R"("bandwidth":"250","coding_rate":"5","network_settings":{"path_hash_size":2}},)"
             R"("channels":[{"name":"Bad","secret":"zz"},{"name":"#club","secret":"00112233445566778899AABBCCDDEEFF",)"
             R"("region_scope":"nz"}],"contacts":[{"type":300,"name":"Big","public_key":"00"}]})")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.rawLines.size(), 1);
    EXPECT_EQ(run.rawLines[0],
              R"({"result":{"invalid":false,"radioSettings":{"title":"EU","description":"Narrow","frequency":869.525,)"
              R"("spreadingFactor":11,"bandwidth":250.0,"codingRate":5,"pathHashMode":1},"confirmation":"Are you sure )"
              R"(you want to change your radio settings?\nFrequency: 869.525 MHz\nBandwidth: 250.0 bw\n)"
              R"(Spreading Factor: 11\nCoding Rate: 5\nPath Hash Size: 2","channels":[{"name":"#club",)"
              R"("secret":"00112233445566778899aabbccddeeff","regionScope":"nz"}],"contacts":[]}})");

    // Here the bad channel is all there is. Once it is dropped nothing usable is left, so the link
    // as a whole is invalid.
    const ProbeRun nothing =
        runProbe({QStringLiteral("companion-setup"), QStringLiteral(R"({"channels":[{"name":"A","secret":"zz"}]})")});
    ASSERT_EQ(nothing.lines.size(), 1u);
    EXPECT_EQ(nothing.lines[0]["result"]["invalid"], true);
    EXPECT_TRUE(nothing.lines[0]["result"]["radioSettings"].is_null());

    // A title of the wrong type is refused outright with an error, where a bad secret only costs
    // its own channel. With no JSON argument at all the command exits with 2.
    const ProbeRun refused = runProbe({QStringLiteral("companion-setup"), QStringLiteral(R"({"title":5})")});
    ASSERT_EQ(refused.lines.size(), 1u);
    EXPECT_TRUE(refused.lines[0].contains("error"));
    EXPECT_EQ(runProbe({QStringLiteral("companion-setup")}).exitCode, 2);
}

} // namespace
