/*
 * Runs the connect sequence against a fake radio and checks what it asks, what it stores and how
 * it ends. The fixture fills the radio with contacts, channels and waiting messages and records
 * the name of each reported step, marked when it failed. The tests then vary the radio or the
 * link: older firmware, error replies, silence, a lost link, a connection destroyed midway. Device
 * and self information come first and decide whether the run goes on; the error replies tested
 * after that point are reported without ending it.
 */
#include "manager/connect_sequence.h"

#include "database/database_test_seam.h"
#include "manager/ble_manager.h"
#include "preferences.h"
#include "radio_store_fixture.h"
#include "support/fake_ble_central.h"

#include <QFile>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

class ConnectSequenceTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        // BleManager is given the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        BleManager::setCentral(&central);
        // Generous, so that a slow machine does not fail a run; the test of a silent radio
        // shortens it.
        sequence.selfInfoTimeout = longTimeouts().radioDefault;
        // A test that installs its own onStep replaces this recording and must append to steps
        // itself.
        sequence.onStep = [this](const QString &step, const ConnectSequence::StepOutcome &outcome) {
            steps << (outcome.failure ? step + QStringLiteral(" failed") : step);
        };
        alice = namedContact(1, QStringLiteral("Alice"));
        bob = namedContact(2, QStringLiteral("Bob"));
        radio.state().contacts = {alice, bob};
        // The position in the list is the slot: "#walks" is slot 1, which the waiting channel
        // message below refers to.
        radio.state().channels = {{QStringLiteral("Public"), Constants::publicChannelSecret()},
                                  {QStringLiteral("#walks"), QByteArray(16, '\x2B')}};
        // One message of each kind, so the sync should count two and leave one row in each message
        // table. The contact message names its sender by the first six bytes of the public key.
        radio.state().waitingMessages = {
            FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1700000100, QStringLiteral("hi")),
            FakeRadioFrames::channelMessage(1, 1700000101, QStringLiteral("Bob: morning")),
        };
    }
    void TearDown() override {
        BleManager::setCentral(nullptr);
        RadioStoreTest::TearDown();
    }

    // The command codes the radio received, in order, without repeats in a row.
    QList<int> commandOrder() const {
        QList<int> codes;
        for (const auto &frame : radio.receivedFrames()) {
            // Through uint8_t, because a plain char may be signed and would turn codes from 128 up
            // negative.
            const int code = uint8_t(frame.at(0));
            // Only neighbours are merged: the requests of the channel walk shrink to a single 31,
            // while a 22 sent again after a 4 is listed a second time.
            if (codes.isEmpty() || codes.last() != code) codes << code;
        }
        return codes;
    }

    // Needs an open database, so call it only after a run has identified the radio. The table name
    // goes into the SQL as it is.
    int rowCount(const QString &table) {
        const SqlResult result = await(DatabaseTestSeam::customSelect(*DatabaseManager::currentDatabase(),
                                                                      QStringLiteral("SELECT COUNT(*) FROM ") + table));
        return int(std::get<int64_t>(result.row(0).at(0)));
    }

    FakeBleCentral central;
    ConnectSequence sequence;
    QStringList steps;
    FakeRadioContact alice, bob;
};

TEST_F(ConnectSequenceTest, IdentifiesTheRadioOpensItsDatabaseAndSyncsIntoIt) {
    std::optional<int> messagesSynced;
    bool subscribed = false;
    sequence.hooks.subscribeToEvents = [&](Connection &link) {
        // The hook must get the very connection passed to run, not another one.
        EXPECT_EQ(&link, connection.get());
        subscribed = true;
    };
    sequence.hooks.onMessagesSynced = [&](int count) { messagesSynced = count; };

    EXPECT_TRUE(await(sequence.run(*connection)));

    // Device query, app start, flood scope, battery, clock, contacts (with
    // the firmware check before the removals), the channel walk, then the
    // message queue.
    EXPECT_EQ(commandOrder(), QList<int>({22, 1, 54, 20, 6, 4, 22, 31, 10}));
    // Nine steps and nine codes, but not one for one: setCurrentSelfInfo sends no command, and
    // syncContacts accounts for both the 4 and the second 22.
    EXPECT_EQ(steps, QStringList({QStringLiteral("getDeviceInfo"), QStringLiteral("getSelfInfo"),
                                  QStringLiteral("setCurrentSelfInfo"), QStringLiteral("clearFloodScope"),
                                  QStringLiteral("getBatteryAndStorage"), QStringLiteral("setDeviceTime"),
                                  QStringLiteral("syncContacts"), QStringLiteral("syncChannels"),
                                  QStringLiteral("syncMessages")}));
    EXPECT_TRUE(subscribed);
    // An optional without a value also differs from 2, so a hook that was never called fails here
    // too.
    EXPECT_EQ(messagesSynced, 2);
    // The file name carries the radio's public key in hex, which gives each radio a database of
    // its own.
    EXPECT_TRUE(QFile::exists(folder.filePath(
        QStringLiteral("trellune_%1.sqlite").arg(QString::fromLatin1(radio.state().publicKey.toHex())))));
    EXPECT_EQ(ConnectionManager::currentDeviceInfo()->maxChannels, 2);
    EXPECT_EQ(await(Preferences::currentSelfInfo().get())->publicKey, radio.state().publicKey);
    EXPECT_EQ(rowCount(QStringLiteral("contacts")), 2);
    EXPECT_EQ(rowCount(QStringLiteral("channels")), 2);
    EXPECT_EQ(rowCount(QStringLiteral("contact_messages")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("channel_messages")), 1);
}

TEST_F(ConnectSequenceTest, ASecondConnectMirrorsTheRadiosChangesAndKeepsTheApplicationsColumns) {
    ASSERT_TRUE(await(sequence.run(*connection)));
    // Kept to compare with the database after the second run. The values written next exist only
    // in the application; the radio knows nothing of them.
    auto database = DatabaseManager::currentDatabase();
    await(database->renameContact(QStringLiteral("Al"), alice.publicKey));
    await(database->saveContactDraftMessageText(QStringLiteral("draft"), alice.publicKey));
    await(database->setRepeaterAdminPassword(alice.publicKey, QStringLiteral("sesame")));
    await(database->saveChannelDraftMessageText(QByteArray(16, '\x2B'), QStringLiteral("later")));
    await(database->updateChannelNotifications(QByteArray(16, '\x2B'), false, false));

    radio.state().contacts = {alice};
    // The secret stays the same, so this is a renamed channel and not a new one; its draft and
    // notification settings must survive.
    radio.state().channels[1].name = QStringLiteral("#walks-and-talks");
    ASSERT_TRUE(await(sequence.run(*connection)));

    // Connecting to the same radio again goes on with the database object already open.
    EXPECT_EQ(DatabaseManager::currentDatabase(), database);
    // Bob is gone from the radio's list, so the sync removes his row.
    EXPECT_FALSE(await(database->getContact(bob.publicKey)).has_value());
    const auto storedAlice = await(database->getContact(alice.publicKey));
    ASSERT_TRUE(storedAlice.has_value());
    EXPECT_EQ(storedAlice->customName, QStringLiteral("Al"));
    EXPECT_EQ(storedAlice->draftMessageText, QStringLiteral("draft"));
    EXPECT_TRUE(storedAlice->repeaterAdminPassword.has_value());
    const auto walks = await(database->getChannel(1));
    ASSERT_TRUE(walks.has_value());
    EXPECT_EQ(walks->name, QStringLiteral("#walks-and-talks"));
    EXPECT_EQ(walks->draftMessageText, QStringLiteral("later"));
    EXPECT_FALSE(walks->isNewMessageNotificationEnabled);
    EXPECT_FALSE(walks->isSelfMentionNotificationEnabled);
}

TEST_F(ConnectSequenceTest, OlderFirmwareKeepsItsFloodScope) {
    radio.state().firmwareProtocolVersion = 7;
    ASSERT_TRUE(await(sequence.run(*connection)));
    // The step is skipped, not tried and failed: command 54 never reaches the radio. The steps
    // check alone could not show this, since a failed step is recorded under a longer text.
    EXPECT_TRUE(radio.receivedFrames(54).isEmpty());
    EXPECT_FALSE(steps.contains(QStringLiteral("clearFloodScope")));
}

TEST_F(ConnectSequenceTest, FailuresAfterIdentifyingDoNotStopTheSequence) {
    // Flood scope, battery and clock each get an error reply. Their steps are marked as failed,
    // the three syncs still follow, and run returns true.
    radio.setReplies(54, {FakeRadioFrames::error(1)});
    radio.setReplies(20, {FakeRadioFrames::error(1)});
    radio.setReplies(6, {FakeRadioFrames::error(1)});
    EXPECT_TRUE(await(sequence.run(*connection)));
    EXPECT_EQ(steps, QStringList({QStringLiteral("getDeviceInfo"), QStringLiteral("getSelfInfo"),
                                  QStringLiteral("setCurrentSelfInfo"), QStringLiteral("clearFloodScope failed"),
                                  QStringLiteral("getBatteryAndStorage failed"), QStringLiteral("setDeviceTime failed"),
                                  QStringLiteral("syncContacts"), QStringLiteral("syncChannels"),
                                  QStringLiteral("syncMessages")}));
}

TEST_F(ConnectSequenceTest, ARadioThatCannotBeIdentifiedIsDisconnected) {
    QString failure;
    bool synced = false;
    sequence.hooks.onIdentifyFailed = [&](const QString &text) { failure = text; };
    sequence.hooks.subscribeToEvents = [&](Connection &) { synced = true; };
    // The radio will not answer command 1, so this timeout is what ends the wait; the long one
    // from SetUp would only slow the test.
    sequence.selfInfoTimeout = 100ms;
    radio.ignore(1);

    EXPECT_FALSE(await(sequence.run(*connection)));

    EXPECT_EQ(failure, QStringLiteral("timeout"));
    EXPECT_EQ(steps, QStringList({QStringLiteral("getDeviceInfo"), QStringLiteral("getSelfInfo failed")}));
    EXPECT_FALSE(synced);
    // The link itself still worked, so it is the sequence that disconnects it.
    EXPECT_FALSE(connection->isConnected());
    EXPECT_EQ(DatabaseManager::currentDatabase(), nullptr);
}

TEST_F(ConnectSequenceTest, ALinkLostWhileIdentifyingKeepsReconnecting) {
    // The first argument turns automatic reconnecting on, as the check of autoReconnect below
    // confirms.
    TCPConnection reconnecting(true, radio.host(), radio.port());
    reconnecting.setRequestTimeouts(longTimeouts());
    reconnecting.setReconnectDelay(20ms);
    await(reconnecting.connect());
    // The client can be connected before the fake radio has taken note of it, so wait for the
    // radio's side too.
    ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
    ConnectionManager::setCurrentConnection(&reconnecting);
    // The link goes down while the self information is on its way.
    radio.setHandler(1, [this](const QByteArray &) { radio.closeLink(); });

    EXPECT_FALSE(await(sequence.run(reconnecting)));

    EXPECT_EQ(steps, QStringList({QStringLiteral("getDeviceInfo"), QStringLiteral("getSelfInfo failed")}));
    // Unlike the silent radio, a link that dropped by itself must not be disconnected by the
    // sequence, or the connection could not come back on its own.
    EXPECT_TRUE(reconnecting.autoReconnect());
    EXPECT_TRUE(testing_support::runUntil([&] { return reconnecting.isConnected(); }));
    // The connection is local to this test, so its pointer must not stay behind as the current
    // one.
    ConnectionManager::setCurrentConnection(nullptr);
}

// The owner of a connection may destroy it while the sequence waits at any of
// its steps: the sequence stops there, reports no later step, disconnects
// nothing and reads nothing of the destroyed connection.
struct DestroyedWhileWaiting {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    // The command whose arrival at the radio destroys the connection, left
    // unanswered; none: the report of `afterStep` does.
    std::optional<int> command;
    // Read only when `command` is empty; the other cases pass an empty string.
    const char *afterStep;
    QStringList stepsReported;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const DestroyedWhileWaiting &c, std::ostream *out) { *out << c.name; }

class ConnectSequenceDestroyedConnectionTest : public ConnectSequenceTest,
                                               public ::testing::WithParamInterface<DestroyedWhileWaiting> {};

TEST_P(ConnectSequenceDestroyedConnectionTest, StopsAtTheWaitingStep) {
    const DestroyedWhileWaiting &c = GetParam();
    bool identifyFailed = false;
    sequence.hooks.onIdentifyFailed = [&](const QString &) { identifyFailed = true; };
    if (c.command) {
        // Runs while the sequence waits for the reply to this command. The reference given to run
        // is dangling from here on.
        radio.setHandler(*c.command, [this](const QByteArray &) { connection.reset(); });
    } else {
        sequence.onStep = [this, &c](const QString &step, const ConnectSequence::StepOutcome &) {
            steps << step;
            // The step is recorded before the connection goes, so the list of this case includes
            // afterStep itself.
            if (step == QLatin1String(c.afterStep)) connection.reset();
        };
    }

    EXPECT_FALSE(await(sequence.run(*connection)));

    // Confirms that the trigger fired, so the false result above is not due to something else.
    EXPECT_FALSE(connection);
    EXPECT_EQ(steps, c.stepsReported);
    // Holds even when the connection goes during the first two steps: its owner removed it, which
    // is not a radio that failed to identify itself.
    EXPECT_FALSE(identifyFailed);
}

// Must match the order in which the sequence reports its steps, because the cases below cut their
// expectations from the front of this list.
const QStringList kAllSteps{
    QStringLiteral("getDeviceInfo"),   QStringLiteral("getSelfInfo"),          QStringLiteral("setCurrentSelfInfo"),
    QStringLiteral("clearFloodScope"), QStringLiteral("getBatteryAndStorage"), QStringLiteral("setDeviceTime"),
    QStringLiteral("syncContacts"),    QStringLiteral("syncChannels"),         QStringLiteral("syncMessages")};

// mid(0, n) gives the first n steps. Destroying at command 54 interrupts the fourth step, so three
// are expected. Opening the database sends no command, so that case triggers on the report of
// getSelfInfo and expects two, that step included.
INSTANTIATE_TEST_SUITE_P(
    EachWait, ConnectSequenceDestroyedConnectionTest,
    ::testing::Values(DestroyedWhileWaiting{"DeviceInfo", 22, "", kAllSteps.mid(0, 0)},
                      DestroyedWhileWaiting{"SelfInfo", 1, "", kAllSteps.mid(0, 1)},
                      DestroyedWhileWaiting{"Database", std::nullopt, "getSelfInfo", kAllSteps.mid(0, 2)},
                      DestroyedWhileWaiting{"FloodScope", 54, "", kAllSteps.mid(0, 3)},
                      DestroyedWhileWaiting{"Battery", 20, "", kAllSteps.mid(0, 4)},
                      DestroyedWhileWaiting{"Clock", 6, "", kAllSteps.mid(0, 5)},
                      DestroyedWhileWaiting{"Contacts", 4, "", kAllSteps.mid(0, 6)},
                      DestroyedWhileWaiting{"Channels", 31, "", kAllSteps.mid(0, 7)},
                      DestroyedWhileWaiting{"Messages", 10, "", kAllSteps.mid(0, 8)}),
    [](const ::testing::TestParamInfo<DestroyedWhileWaiting> &info) { return std::string(info.param.name); });

} // namespace
