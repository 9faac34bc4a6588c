/*
 * Checks the connect operation of the probe from end to end. The fixture fills a fake radio with
 * contacts, channels and waiting messages; connect runs the probe against it over TCP with a data
 * folder, and the tests compare the printed steps. They then open the database left in that folder
 * with SQLite and count its rows. Because the folder lasts for the whole test, a second connect
 * works on the database of the first.
 */
#include "probe_runner.h"

#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

using nlohmann::json;

namespace {

// Number of rows of `table` in the SQLite file, read apart from the store.
int rowCount(const QString &file, const char *table) {
    sqlite3 *db = nullptr;
    // Stays at -1 when the file cannot be opened or the query fails, so a missing table is not
    // mistaken for an empty one.
    int count = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(statement);
    }
    // SQLite may hand out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return count;
}

class ProbeConnect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(radio.start());
        // The contacts have to be in place before the waiting messages, because the first message
        // takes its sender from the first six bytes of contacts[0]'s public key.
        radio.state().contacts = {FakeRadioFrames::numberedContact(1), FakeRadioFrames::numberedContact(2)};
        radio.state().channels = {{QStringLiteral("Public"), QByteArray(16, '\x01')},
                                  {QStringLiteral("#hikes"), QByteArray(16, '\x02')}};
        radio.state().waitingMessages = {
            FakeRadioFrames::contactMessage(radio.state().contacts[0].publicKey.left(6), 0, 1700000000,
                                            QStringLiteral("hi")),
            FakeRadioFrames::channelMessage(1, 1700000001, QStringLiteral("Ann: hello")),
        };
    }

    // The exit code is 0 even when a step fails; the failure is told in that step's line. A test
    // of bad usage therefore calls runProbe itself.
    ProbeRun connect() {
        ProbeRun run = runProbe({QStringLiteral("tcp"), radio.address(), QStringLiteral("--data-dir"), folder.path(),
                                 QStringLiteral("connect")});
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return run;
    }

    QString databaseFile() const {
        return folder.filePath(
            QStringLiteral("trellune_%1.sqlite").arg(QString::fromLatin1(radio.state().publicKey.toHex())));
    }

    // A line without a step is listed as "?", so stray output upsets the comparison of the
    // sequence instead of going unseen.
    static QStringList stepNames(const ProbeRun &run) {
        QStringList names;
        for (const auto &line : run.lines)
            names << QString::fromStdString(line.value("step", std::string("?")));
        return names;
    }

    QTemporaryDir folder;
    FakeRadio radio;
};

TEST_F(ProbeConnect, RunsTheSequenceAndLeavesTheRadiosDatabase) {
    const ProbeRun run = connect();
    EXPECT_EQ(stepNames(run), QStringList({QStringLiteral("getDeviceInfo"), QStringLiteral("getSelfInfo"),
                                           QStringLiteral("setCurrentSelfInfo"), QStringLiteral("clearFloodScope"),
                                           QStringLiteral("getBatteryAndStorage"), QStringLiteral("setDeviceTime"),
                                           QStringLiteral("syncContacts"), QStringLiteral("syncChannels"),
                                           QStringLiteral("syncMessages")}));
    ASSERT_EQ(run.lines.size(), 9u);
    EXPECT_EQ(run.lines[0].at("result").at("firmwareProtocolVersion"), 9);
    EXPECT_EQ(run.lines[1].at("result").at("name"), "Fake Radio");
    // The step that takes in the radio's own information reports the name of the database file,
    // without its folder.
    EXPECT_EQ(run.lines[2].at("result"), QFileInfo(databaseFile()).fileName().toStdString());
    EXPECT_EQ(run.lines[3], json({{"step", "clearFloodScope"}, {"result", nullptr}}));
    EXPECT_EQ(run.lines[4].at("result").at("batteryMilliVolts"), 4100);
    // The result is the number of messages fetched: one from a contact and one from a channel,
    // which land in separate tables below.
    EXPECT_EQ(run.lines[8], json({{"step", "syncMessages"}, {"result", 2}}));

    ASSERT_TRUE(QFile::exists(databaseFile()));
    EXPECT_EQ(rowCount(databaseFile(), "contacts"), 2);
    EXPECT_EQ(rowCount(databaseFile(), "channels"), 2);
    EXPECT_EQ(rowCount(databaseFile(), "contact_messages"), 1);
    EXPECT_EQ(rowCount(databaseFile(), "channel_messages"), 1);

    // Against the same folder a second connect mirrors what changed.
    radio.state().contacts.removeLast();
    // The radio now has one contact, and the count must fall from 2 to 1: syncing deletes rows for
    // contacts that are gone and does not merely add new ones.
    connect();
    EXPECT_EQ(rowCount(databaseFile(), "contacts"), 1);
}

TEST_F(ProbeConnect, AFailingStepEndsTheSequence) {
    // Refusing code 22 makes the first step, getDeviceInfo, fail. Comparing the whole array then
    // shows that no later step was run or printed.
    radio.setReplies(22, {FakeRadioFrames::error(1)});
    const ProbeRun run = connect();
    EXPECT_EQ(json(run.lines), json::array({{{"step", "getDeviceInfo"}, {"error", "error"}}}));
    // Disconnecting a TCP link opens no Bluetooth stack: here, without a
    // Bluetooth service, opening one says so on the error output.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("Bluez"))) << run.standardError.toStdString();
}

// Without a data folder the command is refused as bad usage before any step is printed.
TEST_F(ProbeConnect, NeedsADataFolder) {
    const ProbeRun run = runProbe({QStringLiteral("tcp"), radio.address(), QStringLiteral("connect")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.empty());
}

} // namespace
