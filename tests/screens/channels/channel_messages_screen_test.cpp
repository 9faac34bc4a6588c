#include "screens/channels/channel_messages_screen_state.h"

#include "database/rows/channel_messages_companion.h"
#include "database/table_statements.h"
#include "manager/database_manager.h"
#include "packets/channel_info_response.h"
#include "preferences/preference_store.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {
const QByteArray busySecret(16, '\x0c');
const QByteArray quietSecret(16, '\x0d');

// The current database with channel 2 ("#busy", `messages` messages, every
// third one sent from here) and channel 5 ("#quiet", one message).
class ChannelMessagesScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(_folder.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        database = DatabaseManager::currentDatabase();
        await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("#busy"), busySecret}));
        await(database->upsertChannel(ChannelInfoResponse{5, QStringLiteral("#quiet"), quietSecret}));
        add(quietSecret, QStringLiteral("Carol: a quiet channel"));
    }
    void TearDown() override {
        database.reset();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    int64_t add(const QByteArray &secret, const QString &text, bool mine = false) {
        auto message = ChannelMessagesCompanion::insert(0, 1000, text, ++_time);
        message.channelSecret = std::optional(secret);
        if (mine) message.from = std::optional(QStringLiteral("ee").repeated(32));
        return await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }
    void addBusyMessages(int count) {
        for (int i = 0; i < count; ++i)
            add(busySecret, i % 3 == 0 ? QStringLiteral("message %1").arg(i) : QStringLiteral("Bob: reply %1").arg(i),
                i % 3 == 0);
    }

    std::shared_ptr<Database> database;

private:
    QTemporaryDir _folder;
    int64_t _time = 1'700'000'000'000;
};

QString textAt(QAbstractItemModel *model, int row) {
    return model->data(model->index(row, 0), model->roleNames().key("text")).toString();
}
} // namespace

TEST_F(ChannelMessagesScreenTest, StateShowsTheChannelAndFollowsItsMessages) {
    addBusyMessages(3);
    ChannelMessagesScreenState state({.channelIdx = 2});
    ASSERT_TRUE(runUntil([&] { return state.messages() && state.messages()->rowCount() == 3; }));
    QAbstractItemModelTester tester(state.messages(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(state.channelName(), QStringLiteral("#busy"));
    EXPECT_EQ(textAt(state.messages(), 0), QStringLiteral("Bob: reply 2"));

    ChannelMessageRecvResponse received{
        .channelIdx = 2, .pathLen = 1, .txtType = 0, .senderTimestamp = 5, .text = QStringLiteral("Dave: just now")};
    await(database->storeReceivedChannelMessage(received));
    ASSERT_TRUE(runUntil([&] { return state.messages()->rowCount() == 4; }));
    EXPECT_EQ(textAt(state.messages(), 0), QStringLiteral("Dave: just now"));
}

TEST_F(ChannelMessagesScreenTest, StateOfAMissingChannelStaysEmpty) {
    ChannelMessagesScreenState state({.channelIdx = 7});
    bool changed = false;
    QObject::connect(&state, &ChannelMessagesScreenState::channelChanged, [&] { changed = true; });
    // Every read asked for so far has been answered.
    await(database->run([](SqlSession &) {}));
    EXPECT_FALSE(changed);
    EXPECT_EQ(state.messages(), nullptr);
    EXPECT_EQ(state.channelName(), QStringLiteral(""));
}

// A conversation closed before its channel is read goes no further: the
// channel's messages stay unread in the chats list.
TEST_F(ChannelMessagesScreenTest, StateClosedBeforeItsChannelIsReadIsLeftAlone) {
    addBusyMessages(3);
    QObject context;
    std::optional<QHash<QString, int64_t>> unread;
    const auto counts = database->watchUnreadChannelMessageCounts();
    counts->listen(&context, [&](const QHash<QString, int64_t> &value) { unread = value; });
    const QString busy = QString::fromLatin1(busySecret.toHex());
    const QString quiet = QString::fromLatin1(quietSecret.toHex());
    ASSERT_TRUE(runUntil([&] { return unread && unread->contains(quiet); }));
    const int64_t busyUnread = unread->value(busy);
    ASSERT_GT(busyUnread, 0);
    { ChannelMessagesScreenState state({.channelIdx = 2}); }
    // A conversation left open on the other channel marks that one read: by
    // then the closed one has had every chance to do the same.
    ChannelMessagesScreenState open({.channelIdx = 5});
    ASSERT_TRUE(runUntil([&] { return !unread->contains(quiet); }));
    EXPECT_EQ(unread->value(busy), busyUnread);
    EXPECT_FALSE(await(database->getChannelMessagesReadState(busySecret)).has_value());
}

// The view with 120 messages: the newest page at the bottom, older pages read
// as it is scrolled up; no QML warning; every row named by its text.
TEST_F(ChannelMessagesScreenTest, ViewShowsTheNewestMessagesAndReadsOlderOnesWhenScrolledUp) {
    addBusyMessages(120);
    // Set once per process, before any view loads.
    if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
    WarningCapture warnings;
    // Made as the navigator makes it; goes after the view.
    ChannelMessagesScreenState state({.channelIdx = 2});
    testing_support::ThemedView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&state)}});
    view.setSource(QUrl(QStringLiteral(TRELLUNE_CHANNEL_MESSAGES_SCREEN_URL)));
    ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
    view.resize(480, 640);
    view.show();
    ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));

    auto *list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageList"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return list->property("count").toInt() > 0; }));
    auto *model = qvariant_cast<QAbstractItemModel *>(list->property("model"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->rowCount(), StoreListModel::defaultPageSize);

    // Rows are named by their text for a screen reader.
    QQuickItem *newest = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, newest), Q_ARG(int, 0));
            return newest != nullptr;
        },
        20s));
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(newest);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Bob: reply 119"));

    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    view.grabWindow().save(
        testing_support::screenshotPath(QStringLiteral("screens/channels"), QStringLiteral("channel_messages")));

    // Scrolled to the oldest loaded message, the list reads the next page.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(runUntil([&] { return model->rowCount() > StoreListModel::defaultPageSize; }, 10s));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
