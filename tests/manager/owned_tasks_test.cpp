// A state object that owns tasks, closed while they wait on the store and on
// the radio, against the fake radio and a real database.
#include "radio_store_fixture.h"

#include "constants.h"
#include "utils/task_owner.h"

#include <memory>
#include <vector>

using testing_support::await;
using testing_support::runUntil;

namespace {
constexpr auto &commands = Constants::commandCodes;

// Writes every result into itself after the co_await, as screens do.
class ClosingScreen {
public:
    ClosingScreen(Connection &connection, std::shared_ptr<Database> database)
        : _connection(connection), _database(std::move(database)) {}

    OwnedTask<void> setPower() {
        co_await _connection.setTxPower(20);
        results->push_back(QStringLiteral("power"));
    }

    OwnedTask<void> rename() {
        const QString name = QStringLiteral("Renamed");
        co_await _connection.setAdvertName(name);
        results->push_back(QStringLiteral("renamed"));
    }

    OwnedTask<void> readChannels() {
        const QList<ChannelInfoResponse> channels = co_await _connection.getChannels();
        results->push_back(QString::number(channels.size()));
    }

    OwnedTask<void> store(ContactResponse contact) {
        co_await _database->upsertContact(std::move(contact));
        results->push_back(QStringLiteral("stored"));
    }

    OwnedTask<void> read(QByteArray publicKey) {
        const std::optional<Contact> contact = co_await _database->getContact(std::move(publicKey));
        results->push_back(contact ? contact->advName : QStringLiteral("none"));
    }

    // On the heap, so that a touch after the screen is gone is a use after free.
    std::unique_ptr<QStringList> results = std::make_unique<QStringList>();

private:
    Connection &_connection;
    std::shared_ptr<Database> _database;

public:
    TaskOwner tasks;
};

class OwnedTasksTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        database = openRadioDatabase();
        radio.ignore(commands.setTxPower);
        radio.setReplies(commands.setAdvertName, {FakeRadioFrames::ok()});
        radio.clearReceivedFrames();
    }

    std::shared_ptr<Database> database;
};
} // namespace

TEST_F(OwnedTasksTest, ClosingWithdrawsTheQueuedCommandKeepsTheWrittenOneAndLetsTheStoreFinish) {
    auto screen = std::make_unique<ClosingScreen>(*connection, database);
    const FakeRadioContact contact = namedContact(1, QStringLiteral("Ridge"));

    screen->tasks.start(screen->setPower());
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(commands.setTxPower).size() == 1; }));
    screen->tasks.start(screen->rename());
    screen->tasks.start(screen->store(contactRecord(contact)));
    screen->tasks.start(screen->read(contact.publicKey));
    const std::shared_ptr<OwnerLifetime> lifetime = screen->tasks.lifetime();
    EXPECT_EQ(lifetime->runningTasks(), 4);

    screen.reset();

    // Another screen's command waits for the slot the written command holds.
    QCoro::Task<void> next = connection->setAdvertLatLon(1000, 2000);
    // The written command's answer: it is taken by that command, and the next
    // one goes out at once, long before any time-out.
    radio.send(FakeRadioFrames::ok());
    await(std::move(next));
    EXPECT_EQ(radio.receivedFrames(commands.setAdvertLatLon).size(), 1);
    EXPECT_EQ(radio.state().advertLatitude, 1000);

    ASSERT_TRUE(runUntil([&] { return lifetime->runningTasks() == 0; }));
    EXPECT_TRUE(radio.receivedFrames(commands.setAdvertName).isEmpty()) << "the withdrawn command reached the radio";
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
    // The store write was not cancelled.
    const std::optional<Contact> stored = await(database->getContact(contact.publicKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->advName, QStringLiteral("Ridge"));
}

TEST_F(OwnedTasksTest, AnOpenScreenGetsEveryResult) {
    ClosingScreen screen(*connection, database);
    radio.resetHandler(commands.setTxPower);
    radio.setReplies(commands.setTxPower, {FakeRadioFrames::ok()});
    screen.tasks.start(screen.setPower());
    screen.tasks.start(screen.rename());
    ASSERT_TRUE(runUntil([&] { return screen.tasks.runningTasks() == 0; }));
    EXPECT_EQ(*screen.results, (QStringList{QStringLiteral("power"), QStringLiteral("renamed")}));
    EXPECT_EQ(radio.receivedFrames(commands.setAdvertName).size(), 1);
}

// A walk of several commands asks for each one on behalf of the screen: once
// the screen is gone, the walk asks for nothing more.
TEST_F(OwnedTasksTest, ClosingEndsAWalkOfCommandsAfterTheOneWritten) {
    radio.ignore(commands.getChannel);
    auto screen = std::make_unique<ClosingScreen>(*connection, database);
    screen->tasks.start(screen->readChannels());
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(commands.getChannel).size() == 1; }));
    const std::shared_ptr<OwnerLifetime> lifetime = screen->tasks.lifetime();
    screen.reset();

    radio.send(FakeRadioFrames::channelInfo(0, FakeRadioChannel{QStringLiteral("Public")}));
    ASSERT_TRUE(runUntil([&] { return lifetime->runningTasks() == 0; }));
    // A command written after the walk ended is the next the radio gets.
    await(connection->setAdvertLatLon(1000, 2000));
    EXPECT_EQ(radio.receivedFrames(commands.getChannel).size(), 1);
}
