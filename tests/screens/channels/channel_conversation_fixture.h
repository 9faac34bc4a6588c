#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/rows/channel_messages_companion.h"
#include "database/table_statements.h"
#include "manager/channel_message_sender.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/firmware_version_manager.h"
#include "packets/channel_info_response.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "screens/settings/region_selector_screen.h"
#include "services/screen_wakelock_service.h"
#include "services/service_locator.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"
#include "utils/navigator.h"
#include "utils/time_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Counts what the screens do with the wake lock.
struct WakelockRecord {
    int enabled = 0;
    int disabled = 0;
};

class RecordingWakelockService : public ScreenWakelockService {
public:
    explicit RecordingWakelockService(std::shared_ptr<WakelockRecord> record) : _record(std::move(record)) {}
    QCoro::Task<void> enableWakeLock() override {
        ++_record->enabled;
        co_return;
    }
    QCoro::Task<void> disableWakeLock() override {
        ++_record->disabled;
        co_return;
    }

private:
    std::shared_ptr<WakelockRecord> _record;
};

// The fake radio on loopback as the current, identified connection (own name
// "Al"), its database in a temporary folder with channel 1 ("#test"), the
// recording presenter and navigator, a stand-in region selector and a
// recording wake lock.
class ChannelConversationTest : public ::testing::Test {
protected:
    using RegionSelector = testing_support::StandInScreenState<RegionSelectorScreen>;

    static inline const QByteArray secret = QByteArray(16, '\x21');
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        TimeUtil::setClockForTesting([this] { return clock; });
        radio.state().name = QStringLiteral("Al");
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        // Requests the radio answers never time out, however loaded the machine.
        connection->setRequestTimeouts(testing_support::answeredTimeouts());
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
        testing_support::await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#test"), secret}));
        FirmwareVersionManager::setVersionSource([this]() -> QCoro::Task<int> { co_return protocolVersion; });
        ChannelMessageSender::instance().setBusyPause(std::chrono::milliseconds(30));
        ServiceLocator::registerFactory<ScreenWakelockService>(
            [record = wakelock] { return std::make_unique<RecordingWakelockService>(record); });
    }

    void TearDown() override {
        state.reset();
        // A send outlives its screen: it ends before the radio and the database go.
        EXPECT_TRUE(testing_support::runUntil([] { return ChannelMessageSender::instance().runningSends() == 0; }));
        ChannelMessageSender::instance().setBusyPause({});
        database.reset();
        FirmwareVersionManager::setVersionSource({});
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        TimeUtil::setClockForTesting({});
    }

    // Opens the conversation of channel 1 and waits until it has settled;
    // the frames it sent on the way are forgotten.
    ChannelMessagesScreenState &openState() {
        state = std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 1});
        state->setHighlightDuration(std::chrono::milliseconds(50));
        EXPECT_TRUE(testing_support::runUntil([&] { return state->messagesLoaded() && state->isIdle(); }));
        radio.clearReceivedFrames();
        return *state;
    }

    // Checks that the screen on top is the region selector, asked with
    // `scopeName`, and closes it with `answer`.
    void answerRegionSelector(const std::optional<QString> &scopeName, const QVariant &answer) {
        ASSERT_FALSE(navigator.stack.empty());
        const RegionSelector *selector = RegionSelector::of(navigator.stack.back().state);
        ASSERT_TRUE(selector);
        EXPECT_EQ(selector->args.scopeName, scopeName);
        navigator.closeTop(answer);
    }

    // Waits until the state's work has ended.
    bool settle() {
        return testing_support::runUntil([&] { return state->isIdle(); });
    }

    int64_t addMessage(const QString &text, bool mine = false, int64_t timestamp = 0, const QByteArray &in = secret) {
        auto message = ChannelMessagesCompanion::insert(0, 1000, text, timestamp ? timestamp : ++clock);
        message.channelSecret = std::optional(in);
        if (mine) message.from = std::optional(QString::fromLatin1(radio.state().publicKey.toHex()));
        return testing_support::await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

    QList<ChannelMessage> storedMessages() {
        return testing_support::await(database->run([](SqlSession &s) {
            return selectRows<ChannelMessage>(s, QStringLiteral("WHERE \"channel_secret\" = ? ORDER BY \"id\""),
                                              {QByteArray(16, '\x21')});
        }));
    }

    std::optional<Channel> storedChannel() { return testing_support::await(database->getChannel(1)); }

    // The frames the radio received, as hex.
    QStringList framesHex() const {
        QStringList frames;
        for (const QByteArray &frame : radio.receivedFrames())
            frames.append(QString::fromLatin1(frame.toHex()));
        return frames;
    }

    QTemporaryDir folder;
    int64_t clock = now;
    int protocolVersion = 12;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    std::shared_ptr<WakelockRecord> wakelock = std::make_shared<WakelockRecord>();
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    // The region selector is built elsewhere: a stand-in answers for it.
    std::optional<testing_support::StandInScreenScope<RegionSelectorScreen>> regionSelector{std::in_place};
    std::unique_ptr<ChannelMessagesScreenState> state;
};
