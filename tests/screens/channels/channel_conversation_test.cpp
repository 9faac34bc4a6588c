// The channel conversation's state: opening (retention, draft, wake lock),
// the unread mark and its jump, date dividers, search and its jump and the
// message actions. What every conversation does is tested over both kinds
// in tests/screens/conversation.
#include "channel_conversation_fixture.h"

#include "database/channel_message_list_model.h"
#include "packets/contact_response.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "screens/channels/add_quick_message_screen_state.h"
#include "screens/channels/heard_repeats_screen_state.h"
#include "screens/channels/heard_via_screen_state.h"
#include "screens/channels/quick_messages_screen_state.h"

#include "support/arrival_watch.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/screenshot_path.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>

#include <cmath>
#include <functional>

using testing_support::await;
using testing_support::runUntil;

namespace {
constexpr int64_t day = 24 * 3600 * 1000;

QVariant roleValue(QAbstractItemModel *model, int row, const char *role) {
    return model->data(model->index(row, 0), model->roleNames().key(role));
}
} // namespace

TEST_F(ChannelConversationTest, OpeningPurgesOldMessagesRestoresTheDraftAndHoldsTheWakeLock) {
    await(Preferences::shouldKeepScreenOnWhileViewingMessages().set(true));
    await(database->updateChannelMessageRetention(storedChannel()->id, 3600));
    await(database->saveChannelDraftMessageText(secret, QStringLiteral("half written")));
    addMessage(QStringLiteral("Old: gone"), false, now - 2 * 3600 * 1000);
    addMessage(QStringLiteral("New: kept"), false, now - 60 * 1000);

    openState();
    ASSERT_TRUE(runUntil([&] { return state->messages()->rowCount() == 1; }));
    EXPECT_EQ(roleValue(state->messages(), 0, "text").toString(), QStringLiteral("New: kept"));
    EXPECT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(state->composerText(), QStringLiteral("half written"));
    EXPECT_EQ(state->retentionText(), QStringLiteral("1 Hour"));
    EXPECT_EQ(wakelock->enabled, 1);

    // Leaving keeps the composer's text as the draft, also an empty one,
    // whichever way the screen goes (here without its back control, as
    // Escape closes it).
    state->setComposerText(QString());
    state.reset();
    ASSERT_TRUE(runUntil([&] { return storedChannel()->draftMessageText == QString(); }));
    EXPECT_EQ(wakelock->disabled, 1);
}

TEST_F(ChannelConversationTest, ANeverOpenedChannelHasNoUnreadMarkAndNoJump) {
    await(Preferences::shouldJumpToOldestUnreadMessage().set(true));
    for (int i = 0; i < 5; ++i)
        addMessage(QStringLiteral("Bob: %1").arg(i));
    state = std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 1});
    QSignalSpy jumps(state.get(), &ChannelMessagesScreenState::positionRequested);
    ASSERT_TRUE(runUntil([&] { return state->messagesLoaded() && state->isIdle(); }));
    EXPECT_EQ(state->oldestUnreadMessageId(), -1);
    EXPECT_EQ(jumps.count(), 0);
    // From now on the channel counts as read.
    ASSERT_TRUE(runUntil([&] { return await(database->getChannelMessagesReadState(secret)).has_value(); }));
}

// The oldest unread message far back: the list starts with a window of its
// neighbours, and the view is asked once to put it at the top, as those rows
// arrive (before it lays them out where they arrived); later messages do not
// move it. Scrolling down reads the newer rows up to the newest, and
// the scroll-to-bottom button goes back to the newest page at once.
TEST_F(ChannelConversationTest, TheJumpToTheOldestUnreadMessageShowsItInAWindowOnce) {
    await(Preferences::shouldJumpToOldestUnreadMessage().set(true));
    for (int i = 0; i < 100; ++i)
        addMessage(QStringLiteral("Bob: read %1").arg(i));
    await(database->updateChannelMessagesReadState(secret));
    int64_t oldestUnread = 0;
    for (int i = 0; i < 130; ++i) {
        const int64_t id = addMessage(QStringLiteral("Bob: unread %1").arg(i));
        if (i == 0) oldestUnread = id;
    }
    state = std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 1});
    QSignalSpy jumps(state.get(), &ChannelMessagesScreenState::positionRequested);
    ArrivalWatch arrivals(state.get());
    ASSERT_TRUE(runUntil([&] { return jumps.count() == 1; }));
    EXPECT_EQ(state->oldestUnreadMessageId(), oldestUnread);
    constexpr int newer = StoreListModel::windowNewerPages * StoreListModel::defaultPageSize;
    const int index = jumps[0][0].toInt();
    EXPECT_EQ(index, newer);
    EXPECT_TRUE(jumps[0][1].toBool());
    EXPECT_EQ(arrivals.insertions, (QList<std::pair<int, int>>{{0, newer + StoreListModel::defaultPageSize}}));
    ASSERT_EQ(arrivals.requests.size(), 1);
    EXPECT_TRUE(arrivals.requests[0].inArrivalTurn);
    EXPECT_EQ(roleValue(state->messages(), index, "messageId").toLongLong(), oldestUnread);
    auto *messages = qobject_cast<StoreListModel *>(state->messages());
    ASSERT_TRUE(messages);
    EXPECT_TRUE(messages->hasNewer());
    EXPECT_EQ(messages->rowCount(), newer + 1 + StoreListModel::defaultPageSize);

    // A later message waits above the window.
    QSignalSpy applied(messages, &StoreListModel::storeChangeApplied);
    addMessage(QStringLiteral("Carol: later"));
    ASSERT_TRUE(runUntil([&] { return applied.count() > 0 && state->isIdle() && !messages->isLoading(); }));
    EXPECT_EQ(messages->rowCount(), newer + 1 + StoreListModel::defaultPageSize);
    // The view nears the newest row loaded: the rest comes.
    state->setScrollOffset(500);
    ASSERT_TRUE(runUntil([&] { return !messages->hasNewer() && !messages->isLoading(); }));
    EXPECT_EQ(roleValue(messages, 0, "text").toString(), QStringLiteral("Carol: later"));
    EXPECT_EQ(roleValue(messages, 130, "messageId").toLongLong(), oldestUnread);
    EXPECT_EQ(jumps.count(), 1);
    EXPECT_EQ(state->oldestUnreadMessageId(), oldestUnread);

    // From a window, the scroll-to-bottom button reads the newest page first.
    QSignalSpy toBottom(state.get(), &ChannelMessagesScreenState::scrollToBottomRequested);
    // (The rows loaded reach 50 below the oldest unread message.)
    state->jumpToMessageId(oldestUnread - 80);
    ASSERT_TRUE(runUntil([&] { return jumps.count() == 2; }));
    EXPECT_TRUE(messages->hasNewer());
    state->scrollToBottom();
    ASSERT_TRUE(runUntil([&] { return toBottom.count() == 1; }));
    EXPECT_FALSE(messages->hasNewer());
    EXPECT_EQ(messages->rowCount(), StoreListModel::defaultPageSize);
    EXPECT_EQ(roleValue(messages, 0, "text").toString(), QStringLiteral("Carol: later"));
}

// A divider stands above the oldest message and the first one of each later
// day, also across the edge of a page.
TEST_F(ChannelConversationTest, DateDividersFollowTheDaysAcrossPages) {
    TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
    const int64_t midnight = (now / day) * day;
    // Oldest first: two on day 1, one on day 2 right at the page's edge, three on day 3.
    const QList<int64_t> times{
        midnight - 2 * day + 10, midnight - 2 * day + 20, midnight - day + 5, midnight + 1, midnight + 2, midnight + 3};
    for (int64_t time : times)
        addMessage(QStringLiteral("Bob: at %1").arg(time), false, time);
    ChannelMessageListModel model(database.get(), secret, 3);
    auto dividers = [&] {
        QList<bool> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(roleValue(&model, row, "showDateDivider").toBool());
        return shown;
    };
    // Taken as the first page arrives: the tester below asks the model for
    // more rows at each change, and the next page may follow in the same turn.
    QList<bool> firstPage;
    QObject::connect(&model, &ChannelMessageListModel::firstPageRead, [&] { firstPage = dividers(); });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(runUntil([&] { return !firstPage.isEmpty(); }));
    // The row beyond the page is on another day: the oldest loaded row shows its divider.
    EXPECT_EQ(firstPage, QList<bool>({false, false, true}));
    await(model.loadAtLeast(6));
    EXPECT_EQ(dividers(), QList<bool>({false, false, true, true, false, true}));
    TimeUtil::setTimeZoneForTesting(std::nullopt);
}

TEST_F(ChannelConversationTest, SearchIgnoresCaseMatchesSendersAndJumpsToTheTappedMessage) {
    int64_t target = 0;
    for (int i = 0; i < 42; ++i) {
        const int64_t id =
            addMessage(i == 3 ? QStringLiteral("Émile: bonjour") : QStringLiteral("Bob: hello %1").arg(i));
        if (i == 3) target = id;
    }
    openState();
    state->startSearch();
    ASSERT_TRUE(runUntil([&] { return state->searchLabel() == QStringLiteral("Search 42 Messages..."); }));
    for (const QString &query : {QStringLiteral("ÉMILE"), QStringLiteral("BONJ"), QStringLiteral("émile: b")}) {
        SCOPED_TRACE(query.toStdString());
        state->setSearchQuery(query);
        ASSERT_TRUE(state->searchResults());
        ASSERT_TRUE(runUntil([&] { return state->searchResults()->rowCount() == 1; }));
        EXPECT_EQ(roleValue(state->searchResults(), 0, "messageId").toLongLong(), target);
    }
    state->setSearchQuery(QStringLiteral("nothing like it"));
    ASSERT_TRUE(runUntil([&] { return qobject_cast<StoreListModel *>(state->searchResults())->isFirstPageRead(); }));
    EXPECT_EQ(state->searchResults()->rowCount(), 0);

    QSignalSpy jumps(state.get(), &ChannelMessagesScreenState::positionRequested);
    state->tapSearchResult(target);
    EXPECT_FALSE(state->isSearching());
    ASSERT_TRUE(runUntil([&] { return jumps.count() == 1; }));
    EXPECT_EQ(jumps[0][0].toInt(), 38);
    EXPECT_FALSE(jumps[0][1].toBool());
    EXPECT_EQ(state->highlightedMessageId(), target);
    // The highlight clears by itself.
    ASSERT_TRUE(runUntil([&] { return state->highlightedMessageId() == -1; }));
}

TEST_F(ChannelConversationTest, MessageActionsAskFirstAndChangeOnlyWhenConfirmed) {
    const int64_t received = addMessage(QStringLiteral("Mallory: spam"));
    openState();
    ASSERT_TRUE(runUntil([&] { return state->messages()->rowCount() == 1; }));

    presenter.confirmAnswers = {false, false};
    state->deleteMessage(received);
    state->blockSender(received);
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedMessages().size(), 1);
    EXPECT_FALSE(await(database->getBlockedChannelMessageSender(secret, QStringLiteral("Mallory"))).has_value());

    presenter.confirmAnswers = {true};
    state->blockSender(received);
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Block Mallory"));
    EXPECT_TRUE(await(database->getBlockedChannelMessageSender(secret, QStringLiteral("Mallory"))).has_value());
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Mallory has been blocked!"));

    presenter.confirmAnswers = {true};
    state->deleteMessage(received);
    ASSERT_TRUE(runUntil([&] { return state->messages()->rowCount() == 0; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Message deleted!"));

    state->setComposerText(QStringLiteral("hi"));
    state->mention(QStringLiteral("Mallory"));
    EXPECT_EQ(state->composerText(), QStringLiteral("@[Mallory] hi"));
}

TEST_F(ChannelConversationTest, MentionNamesAreTheDistinctReceivedSendersSortedWithoutCase) {
    for (const char *text : {"bob: 1", "Alice: 2", "Bob: 3", "alice: 4", "Alice: 5"})
        addMessage(QString::fromLatin1(text));
    addMessage(QStringLiteral("Zed: mine"), true);
    openState();
    ASSERT_TRUE(runUntil([&] { return state->mentionNames().size() == 4; }));
    QStringList lower;
    for (const QString &name : state->mentionNames())
        lower.append(name.toLower());
    EXPECT_EQ(lower, QStringList({QStringLiteral("alice"), QStringLiteral("alice"), QStringLiteral("bob"),
                                  QStringLiteral("bob")}));
    addMessage(QStringLiteral("Carol: new"));
    ASSERT_TRUE(runUntil([&] { return state->mentionNames().contains(QStringLiteral("Carol")); }));
}

namespace {
// The conversation's view of channel 1 under the test display.
class ChannelConversationViewTest : public ChannelConversationTest {
protected:
    // Loads the view of screen `name` with `properties` and shows it.
    void load(const QString &name, const QVariantMap &properties) {
        // Set once per process, before any view loads.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties(properties);
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(name)));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(480, 720);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
    }
    void TearDown() override {
        // The view goes before its state.
        view.setSource({});
        ChannelConversationTest::TearDown();
    }
    void show() {
        state = std::make_unique<ChannelMessagesScreenState>(ChannelMessagesScreenState::Args{.channelIdx = 1});
        conversation = state.get();
        load(QStringLiteral("ChannelMessagesScreen"),
             {{QStringLiteral("screenState"), QVariant::fromValue(conversation)}});
        ASSERT_TRUE(runUntil([&] { return conversation->messagesLoaded() && conversation->isIdle(); }));
        conversation->setHighlightDuration(std::chrono::seconds(60));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    }
    void shoot(const char *name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
        view.grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("channel-conversation"), QString::fromLatin1(name)));
    }

    WarningCapture warnings;
    testing_support::ThemedView view;
    ChannelMessagesScreenState *conversation = nullptr;
};
} // namespace

TEST_F(ChannelConversationViewTest, TheConversationEmptyWithDividersSearchingHighlightedAndScoped) {
    show();
    auto *empty = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("emptyState"));
    EXPECT_TRUE(empty->isVisible());
    shoot("empty");
    // Searching without a query still shows that there are no messages; a query that
    // matches nothing shows the search's own empty state.
    conversation->startSearch();
    ASSERT_TRUE(runUntil([&] { return conversation->isSearching(); }));
    EXPECT_TRUE(runUntil([&] { return empty->isVisible(); }));
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("No Messages"));
    conversation->setSearchQuery(QStringLiteral("ridge"));
    EXPECT_TRUE(runUntil(
        [&] { return empty->isVisible() && empty->property("title").toString() == QStringLiteral("No Results"); }));
    conversation->clearSearch();
    EXPECT_TRUE(runUntil([&] { return !conversation->isSearching(); }));
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("No Messages"));

    TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
    const int64_t midnight = (now / day) * day;
    addMessage(QStringLiteral("Bob: good morning everyone"), false, midnight - day + 8 * 3600 * 1000);
    const int64_t mine = addMessage(QStringLiteral("Morning Bob!"), true, midnight - day + 9 * 3600 * 1000);
    addMessage(QStringLiteral("Carol: anyone near the ridge today?"), false, midnight + 7 * 3600 * 1000);
    addMessage(QStringLiteral("Bob: on my way up"), false, midnight + 7 * 3600 * 1000 + 60000);
    ASSERT_TRUE(runUntil([&] { return conversation->messages()->rowCount() == 4; }));
    shoot("dividers");
    // Each row shows the divider of its own place, also after the rows that
    // arrived above it: the first message of each day, newest first.
    auto *list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageList"));
    ASSERT_TRUE(list);
    const auto itemAt = [](QQuickItem *shown, int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(shown, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    };
    QList<bool> dividers;
    for (int row = 0; row < 4; ++row) {
        QQuickItem *item = itemAt(list, row);
        ASSERT_TRUE(item);
        dividers.append(item->findChild<QQuickItem *>(QStringLiteral("dateDivider"))->isVisible());
    }
    EXPECT_EQ(dividers, QList<bool>({false, true, false, true}));

    // The matches show in a list of their own; the conversation's list keeps
    // its rows (the same items) and its place through the search.
    auto *matches = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("searchList"));
    ASSERT_TRUE(matches);
    const QPointer<QQuickItem> newest = itemAt(list, 0);
    ASSERT_TRUE(newest);
    const double place = newest->mapToItem(list, QPointF(0, 0)).y();
    for (const bool tapped : {false, true}) {
        SCOPED_TRACE(tapped);
        conversation->startSearch();
        conversation->setSearchQuery(QStringLiteral("bob"));
        ASSERT_TRUE(
            runUntil([&] { return conversation->searchResults() && conversation->searchResults()->rowCount() == 3; }));
        ASSERT_TRUE(runUntil([&] { return matches->property("count").toInt() == 3; }));
        EXPECT_TRUE(matches->isVisible());
        EXPECT_FALSE(list->isVisible());
        if (!tapped) {
            conversation->clearSearch();
            EXPECT_TRUE(runUntil([&] {
                return list->isVisible() && std::abs(newest->mapToItem(list, QPointF(0, 0)).y() - place) <= 0.5;
            })) << newest->mapToItem(list, QPointF(0, 0)).y()
                << " instead of " << place;
        } else {
            shoot("searching");
            conversation->tapSearchResult(mine);
            ASSERT_TRUE(runUntil([&] { return conversation->highlightedMessageId() == mine; }));
        }
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(matches->isVisible());
        EXPECT_EQ(itemAt(list, 0), newest.data());
        EXPECT_TRUE(newest);
    }
    shoot("highlight");

    radio.state().defaultFloodScopeName = QStringLiteral("Europe");
    await(database->setChannelScope(secret, QByteArray(16, '\x07'), QStringLiteral("#alps")));
    ASSERT_TRUE(runUntil([&] { return conversation->showsRegionBanner(); }));
    shoot("scoped");
    TimeUtil::setTimeZoneForTesting(std::nullopt);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

// The heard screens and the quick-message screens, each with content.
TEST_F(ChannelConversationViewTest, TheHeardAndQuickMessageScreens) {
    struct Case {
        const char *screen;
        const char *shot;
        // The screen's state, made as the navigator makes it; none for a
        // screen opened by name with `properties`.
        std::function<std::unique_ptr<QObject>()> state;
        QVariantMap properties;
        // The item that shows the content, and its property once it does.
        const char *content;
        const char *property;
        QVariant value;
    };
    const int64_t mine = addMessage(QStringLiteral("hello"), true);
    const int64_t received = addMessage(QStringLiteral("Bob: hi"));
    ContactResponse hill;
    hill.publicKey = QByteArray::fromHex("66aa") + QByteArray(30, '\x01');
    hill.type = 2;
    hill.advName = QStringLiteral("Hill Top");
    hill.outPath = QByteArray(64, '\0');
    await(database->upsertContact(hill));
    await(database->upsertChannelMessageHeardRepeat(mine, QByteArray::fromHex("0166"), 2, 5.5));
    await(database->upsertChannelMessageHeardRepeat(mine, QByteArray::fromHex("3f"), 1, -6));
    await(database->upsertChannelMessageHeardRepeat(received, QByteArray(), 0, 9.75));
    await(database->upsertChannelMessageHeardRepeat(received, QByteArray::fromHex("112266"), 3, 1));
    QuickMessage onMyWay;
    onMyWay.text_ = QStringLiteral("On my way");
    onMyWay.isFavourite = true;
    onMyWay.id = await(database->insertQuickMessage(onMyWay.text_, onMyWay.isFavourite));
    await(database->insertQuickMessage(QStringLiteral("Running late, start without me"), false));
    const QList<Case> cases{
        {"HeardRepeatsScreen",
         "heard_repeats",
         [&] { return std::make_unique<HeardRepeatsScreenState>(HeardRepeatsScreenState::Args{mine}); },
         {},
         "entryList",
         "count",
         2},
        {"HeardViaScreen",
         "heard_via",
         [&] {
             return std::make_unique<HeardViaScreenState>(HeardViaScreenState::Args{received, QStringLiteral("Bob")});
         },
         {},
         "entryList",
         "count",
         2},
        {"QuickMessagesScreen",
         "quick_messages",
         [] { return std::make_unique<QuickMessagesScreenState>(QuickMessagesScreenState::Args{}); },
         {},
         "quickMessageList",
         "count",
         2},
        {"AddQuickMessageScreen",
         "add_quick_message",
         [&] { return std::make_unique<AddQuickMessageScreenState>(AddQuickMessageScreenState::Args{onMyWay}); },
         {},
         "textField",
         "text",
         QStringLiteral("On my way")},
    };
    std::unique_ptr<QObject> screenState;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        // The view goes before its state.
        view.setSource({});
        screenState = c.state ? c.state() : nullptr;
        load(QString::fromLatin1(c.screen),
             screenState ? QVariantMap{{QStringLiteral("screenState"), QVariant::fromValue(screenState.get())}}
                         : c.properties);
        const auto content = [&] {
            QQuickItem *item = testing_support::itemNamed(view.rootObject(), QString::fromLatin1(c.content));
            return item && item->isVisible() ? item->property(c.property) : QVariant();
        };
        EXPECT_TRUE(runUntil([&] { return content() == c.value; }, std::chrono::seconds(20)))
            << content().toString().toStdString();
        shoot(c.shot);
    }
    view.setSource({});
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

namespace {
// Where row `index` of the list stands in the list, once the view has it.
std::optional<QRectF> rowRect(QQuickItem *list, int index) {
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    if (!item || !item->isVisible()) return std::nullopt;
    return item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
}
} // namespace

// The view follows the state's jumps: the oldest unread message far back
// stands at the top edge with the divider above it, and a tapped search hit
// far back is centred and highlighted.
TEST_F(ChannelConversationViewTest, TheViewJumpsToTheOldestUnreadMessageAndToATappedSearchHit) {
    await(Preferences::shouldJumpToOldestUnreadMessage().set(true));
    int64_t searched = 0;
    for (int i = 0; i < 100; ++i) {
        const int64_t id = addMessage(QStringLiteral("Bob: read %1").arg(i));
        if (i == 5) searched = id;
    }
    await(database->updateChannelMessagesReadState(secret));
    for (int i = 0; i < 130; ++i)
        addMessage(QStringLiteral("Carol: unread %1").arg(i));
    // The oldest unread message stands in a window of its neighbours, below
    // the rows newer than it that the window holds. From the first frame that
    // shows rows on, the list shows it, and never shows the newest rows first.
    constexpr int unreadIndex = StoreListModel::windowNewerPages * StoreListModel::defaultPageSize;
    std::optional<std::pair<bool, bool>> firstFrame;
    QObject frames;
    QObject::connect(&view, &QQuickWindow::afterAnimating, &frames, [&] {
        QQuickItem *shown =
            view.rootObject() ? view.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageList")) : nullptr;
        if (firstFrame || !shown || shown->property("count").toInt() == 0 || shown->opacity() == 0) return;
        const auto onScreen = [shown](int index) {
            const std::optional<QRectF> rect = rowRect(shown, index);
            return rect && rect->bottom() > 0 && rect->top() < shown->height();
        };
        firstFrame = std::pair{onScreen(unreadIndex), onScreen(0)};
    });
    show();
    auto *list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageList"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return firstFrame.has_value(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(firstFrame->first);
    EXPECT_FALSE(firstFrame->second);
    ASSERT_TRUE(runUntil([&] {
        const std::optional<QRectF> unread = rowRect(list, unreadIndex);
        return unread && std::abs(unread->top()) <= 2;
    })) << (rowRect(list, unreadIndex) ? rowRect(list, unreadIndex)->top() : -1.0);
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, unreadIndex));
    auto *divider = row->findChild<QQuickItem *>(QStringLiteral("newMessagesDivider"));
    ASSERT_TRUE(divider);
    EXPECT_TRUE(divider->isVisible());
    shoot("jump_to_unread");

    // Scrolling down reads the newer rows until the newest message; the rows
    // shown stay where they are as rows arrive below them.
    auto *messages = qobject_cast<StoreListModel *>(conversation->messages());
    ASSERT_TRUE(messages && messages->hasNewer());
    const int64_t unreadId = messages->idAt(unreadIndex);
    // One step of 300 pixels down at each turn of the event loop, until the end.
    int lowestIndex = unreadIndex;
    EXPECT_TRUE(runUntil(
        [&] {
            lowestIndex = std::min(lowestIndex, messages->indexOfId(unreadId));
            if (!messages->hasNewer() && list->property("atYEnd").toBool()) return true;
            const double y = list->property("contentY").toDouble();
            const double end =
                list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
            list->setProperty("contentY", std::min(end, y + 300));
            return false;
        },
        std::chrono::seconds(60)));
    EXPECT_GE(lowestIndex, unreadIndex);
    EXPECT_FALSE(messages->hasNewer());
    EXPECT_EQ(messages->indexOfId(unreadId), 129);
    EXPECT_EQ(roleValue(messages, 0, "text").toString(), QStringLiteral("Carol: unread 129"));
    EXPECT_TRUE(rowRect(list, 0).has_value());

    conversation->startSearch();
    conversation->setSearchQuery(QStringLiteral("read 5"));
    ASSERT_TRUE(
        runUntil([&] { return conversation->searchResults() && conversation->searchResults()->rowCount() > 0; }));
    conversation->tapSearchResult(searched);
    // Far below the rows loaded: another window, centred on it.
    ASSERT_TRUE(runUntil([&] { return messages->indexOfId(searched) >= 0; }));
    // Rows may still arrive around it: it is found by its id.
    const auto centred = [&] {
        const std::optional<QRectF> hit = rowRect(list, messages->indexOfId(searched));
        return hit && std::abs(hit->center().y() - list->height() / 2) <= hit->height() / 2 + 2;
    };
    ASSERT_TRUE(runUntil(centred));
    const int index = messages->indexOfId(searched);
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    auto *highlight = row->findChild<QQuickItem *>(QStringLiteral("highlight"));
    ASSERT_TRUE(highlight);
    EXPECT_TRUE(highlight->property("isHighlighted").toBool());
    shoot("jump_to_search_hit");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
