// What every conversation does, over both kinds (a channel's and a
// contact's) in one table: the scroll-to-bottom button, older pages read as
// the view nears the oldest row, the jump to a tapped search match with its
// highlight, the wake lock and the draft.
#include "database/rows/channel_messages_companion.h"
#include "database/rows/contact_messages_companion.h"
#include "database/table_statements.h"
#include "manager/radio_store_fixture.h"
#include "packets/channel_info_response.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "screens/contacts/contact_messages_screen_state.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/recording_wakelock.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <QSignalSpy>

#include <memory>

using testing_support::await;
using testing_support::runUntil;

namespace {

enum class Kind { Channel, Contact };

QVariant roleValue(QAbstractItemModel *model, int row, const char *role) {
    return model->data(model->index(row, 0), model->roleNames().key(role));
}

// The radio's identity current with its database in a temporary folder,
// holding channel 1 and the contact "Bo"; the recording presenter and
// navigator and a recording wake lock. Each case runs over a channel's
// conversation and one with Bo.
class ConversationTest : public RadioStoreTest, public ::testing::WithParamInterface<Kind> {
protected:
    static inline const QByteArray secret = QByteArray(16, '\x21');
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        RadioStoreTest::SetUp();
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TimeUtil::setClockForTesting([this] { return clock; });
        database = openRadioDatabase();
        await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#test"), secret}));
        bo = namedContact(1, QStringLiteral("Bo"));
        await(database->upsertContact(contactRecord(bo)));
        testing_support::recordWakelocks(wakelock);
    }

    void TearDown() override {
        state.reset();
        database.reset();
        TimeUtil::setClockForTesting({});
        RadioStoreTest::TearDown();
    }

    // Makes the conversation of this case's kind, as the navigator does.
    void makeState() {
        if (GetParam() == Kind::Channel) {
            state = std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 1});
        } else {
            state = std::make_unique<ContactMessagesScreenState>(ContactMessagesScreenState::Args{bo.publicKey});
        }
    }

    // Opens the conversation of this case's kind and waits until it has settled.
    ConversationScreenState &openState() {
        makeState();
        state->setHighlightDuration(std::chrono::milliseconds(50));
        EXPECT_TRUE(runUntil([&] { return state->messagesLoaded() && state->isIdle(); }));
        return *state;
    }

    // Stores a received message of the conversation; its row id.
    int64_t addMessage(const QString &text) {
        if (GetParam() == Kind::Channel) {
            auto message = ChannelMessagesCompanion::insert(0, 1000, QStringLiteral("Bob: ") + text, ++clock);
            message.channelSecret = std::optional(secret);
            return await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
        }
        const auto message =
            ContactMessagesCompanion::insert(QStringLiteral("received"), HexUtil::bytesToHex(radio.state().publicKey),
                                             HexUtil::bytesToHex(bo.publicKey), 0, 1000, text, ++clock);
        return await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

    void saveDraft(const QString &text) {
        if (GetParam() == Kind::Channel) {
            await(database->saveChannelDraftMessageText(secret, text));
        } else {
            await(database->saveContactDraftMessageText(text, bo.publicKey));
        }
    }

    std::optional<QString> storedDraft() {
        if (GetParam() == Kind::Channel) {
            const auto channel = await(database->getChannel(1));
            return channel ? channel->draftMessageText : std::nullopt;
        }
        const auto contact = await(database->getContact(bo.publicKey));
        return contact ? contact->draftMessageText : std::nullopt;
    }

    int64_t clock = now;
    FakeRadioContact bo;
    std::shared_ptr<Database> database;
    std::shared_ptr<testing_support::WakelockRecord> wakelock = std::make_shared<testing_support::WakelockRecord>();
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    std::unique_ptr<ConversationScreenState> state;
};

TEST_P(ConversationTest, TheScrollToBottomButtonShowsAbove1000Pixels) {
    openState();
    QSignalSpy changes(state.get(), &ConversationScreenState::showsScrollToBottomChanged);
    const QList<std::pair<double, bool>> steps{{0, false},   {1000, false}, {1000.5, true}, {1001, true},
                                               {5000, true}, {1000, false}, {999, false}};
    for (const auto &[offset, shown] : steps) {
        state->setScrollOffset(offset);
        EXPECT_EQ(state->showsScrollToBottom(), shown) << offset;
    }
    EXPECT_EQ(changes.count(), 2);
}

// Older pages are read only while the view's top is near the oldest loaded
// row, one page per report; a report made while a page is read is served
// after it. The search's matches page the same way.
TEST_P(ConversationTest, OlderPagesAreReadAsTheViewNearsTheOldestRow) {
    int64_t oldest = 0;
    for (int i = 0; i < 120; ++i) {
        const int64_t id = addMessage(QStringLiteral("message %1").arg(i));
        if (i == 0) oldest = id;
    }
    openState();
    auto *messages = qobject_cast<StoreListModel *>(state->messages());
    ASSERT_TRUE(messages);
    const auto settled = [&](StoreListModel *list, int rows) {
        return runUntil([&] { return list->rowCount() == rows && !list->isLoading(); });
    };
    ASSERT_EQ(messages->rowCount(), StoreListModel::defaultPageSize);
    // A read starts with the report that calls for it, or not at all.
    QSignalSpy loading(messages, &StoreListModel::loadingChanged);
    state->setDistanceToOldest(ConversationScreenState::olderRowsDistance);
    EXPECT_EQ(loading.count(), 0);
    state->setDistanceToOldest(10);
    ASSERT_TRUE(settled(messages, 100));
    EXPECT_EQ(loading.count(), 2);
    state->setDistanceToOldest(10);
    state->setDistanceToOldest(10);
    ASSERT_TRUE(settled(messages, 120));
    EXPECT_EQ(roleValue(messages, 119, "messageId").toLongLong(), oldest);
    EXPECT_TRUE(roleValue(messages, 119, "text").toString().endsWith(QStringLiteral("message 0")));
    EXPECT_FALSE(messages->hasOlder());

    state->startSearch();
    state->setSearchQuery(QStringLiteral("MESSAGE"));
    auto *results = qobject_cast<StoreListModel *>(state->searchResults());
    ASSERT_TRUE(results);
    ASSERT_TRUE(settled(results, StoreListModel::defaultPageSize)) << results->rowCount();
    state->setDistanceToOldest(10);
    ASSERT_TRUE(settled(results, 100)) << results->rowCount();
    EXPECT_EQ(messages->rowCount(), 120);
}

TEST_P(ConversationTest, TappingASearchResultEndsTheSearchAndHighlightsTheMessage) {
    const int64_t target = addMessage(QStringLiteral("needle"));
    for (int i = 0; i < 70; ++i)
        addMessage(QStringLiteral("hay %1").arg(i));
    openState();
    QSignalSpy jumps(state.get(), &ConversationScreenState::positionRequested);
    state->startSearch();
    state->tapSearchResult(target);
    ASSERT_TRUE(runUntil([&] { return jumps.size() == 1; }));
    EXPECT_FALSE(state->isSearching());
    EXPECT_EQ(jumps[0][0].toInt(), 70);
    EXPECT_FALSE(jumps[0][1].toBool());
    EXPECT_EQ(state->highlightedMessageId(), target);
    // The highlight clears by itself.
    EXPECT_TRUE(runUntil([&] { return state->highlightedMessageId() == -1; }));
}

TEST_P(ConversationTest, TheWakeLockIsTakenWhenAskedForAndAlwaysReleased) {
    for (const bool keepOn : {false, true}) {
        SCOPED_TRACE(keepOn);
        *wakelock = {};
        await(Preferences::shouldKeepScreenOnWhileViewingMessages().set(keepOn));
        openState();
        EXPECT_EQ(wakelock->enabled, keepOn ? 1 : 0);
        state.reset();
        EXPECT_TRUE(runUntil([&] { return wakelock->disabled == 1; }));
    }
}

TEST_P(ConversationTest, LeavingKeepsTheComposerTextAsTheDraftEvenWhenEmpty) {
    saveDraft(QStringLiteral("old draft"));
    openState();
    EXPECT_EQ(state->composerText(), QStringLiteral("old draft"));
    state->setComposerText(QString());
    state.reset();
    EXPECT_TRUE(runUntil([&] { return storedDraft() == QString(); }));
}

// The draft is read while the screen opens: what the user typed meanwhile stays.
TEST_P(ConversationTest, TextTypedBeforeTheDraftIsReadStays) {
    saveDraft(QStringLiteral("old draft"));
    makeState();
    state->setComposerText(QStringLiteral("typed"));
    ASSERT_TRUE(runUntil([&] { return state->messagesLoaded() && state->isIdle(); }));
    EXPECT_EQ(state->composerText(), QStringLiteral("typed"));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ConversationTest, ::testing::Values(Kind::Channel, Kind::Contact),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             return info.param == Kind::Channel ? "Channel" : "Contact";
                         });

} // namespace
