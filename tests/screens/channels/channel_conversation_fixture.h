#pragma once

#include "database/rows/channel_messages_companion.h"
#include "database/table_statements.h"
#include "manager/channel_message_sender.h"
#include "manager/firmware_version_manager.h"
#include "manager/radio_store_fixture.h"
#include "navigation/navigator.h"
#include "packets/channel_info_response.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "screens/settings/region_selector_screen.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/recording_wakelock.h"
#include "support/screen_registration.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The fake radio on loopback as the current, identified connection (own name
// "Al", see RadioStoreTest), its database in a temporary folder with channel
// 1 ("#test"), the recording presenter and navigator, a stand-in region
// selector and a recording wake lock.
class ChannelConversationTest : public RadioStoreTest {
protected:
    using RegionSelector = testing_support::StandInScreenState<RegionSelectorScreen>;

    static inline const QByteArray secret = QByteArray(16, '\x21');
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        radio.state().name = QStringLiteral("Al");
        RadioStoreTest::SetUp();
        if (HasFatalFailure()) return;
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TimeUtil::setClockForTesting([this] { return clock; });
        database = openRadioDatabase();
        testing_support::await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#test"), secret}));
        FirmwareVersionManager::setVersionSource([this]() -> QCoro::Task<int> { co_return protocolVersion; });
        ChannelMessageSender::instance().setBusyPause(std::chrono::milliseconds(30));
        testing_support::recordWakelocks(wakelock);
    }

    void TearDown() override {
        state.reset();
        // A send outlives its screen: it ends before the radio and the database go.
        EXPECT_TRUE(testing_support::runUntil([] { return ChannelMessageSender::instance().runningSends() == 0; }));
        ChannelMessageSender::instance().setBusyPause({});
        database.reset();
        FirmwareVersionManager::setVersionSource({});
        RadioStoreTest::TearDown();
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

    int64_t clock = now;
    int protocolVersion = 12;
    std::shared_ptr<Database> database;
    std::shared_ptr<testing_support::WakelockRecord> wakelock = std::make_shared<testing_support::WakelockRecord>();
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    // The region selector is built elsewhere: a stand-in answers for it.
    std::optional<testing_support::StandInScreenScope<RegionSelectorScreen>> regionSelector{std::in_place};
    std::unique_ptr<ChannelMessagesScreenState> state;
};
