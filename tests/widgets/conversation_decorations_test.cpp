#include "widgets/conversation_decorations.h"
#include "widgets/unread_chats_back_button_state.h"

#include "database/database.h"
#include "database/rows/channel_messages_companion.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "packets/channel_info_response.h"
#include "preferences/preference_store.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"
#include "utils/time_util.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

TEST(ConversationDecorations, TheDateDividerReadsDayMonthNameAndYear) {
    EXPECT_EQ(ConversationDecorations::dateLabel(QDate(2025, 3, 5), QLocale(QStringLiteral("en"))),
              QStringLiteral("05 March 2025"));
    EXPECT_EQ(ConversationDecorations::dateLabel(QDate(2024, 12, 31), QLocale(QStringLiteral("de"))),
              QStringLiteral("31 Dezember 2024"));
}

TEST(ConversationDecorations, OneDateDividerAboveTheOldestMessageOfEachDay) {
    TimeUtil::setTimeZoneForTesting(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    // Newest first, in Berlin: 6 March 00:30, 5 March 23:30 and 08:00, 4 March 22:00.
    const QList<int64_t> times{
        QDateTime(QDate(2025, 3, 5), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch(),
        QDateTime(QDate(2025, 3, 5), QTime(22, 30), QTimeZone::utc()).toMSecsSinceEpoch(),
        QDateTime(QDate(2025, 3, 5), QTime(7, 0), QTimeZone::utc()).toMSecsSinceEpoch(),
        QDateTime(QDate(2025, 3, 4), QTime(21, 0), QTimeZone::utc()).toMSecsSinceEpoch(),
    };
    QList<bool> dividers;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const auto older = i + 1 < times.size() ? std::optional(times[i + 1]) : std::nullopt;
        dividers.append(ConversationDecorations::needsDateDivider(times[i], older));
    }
    EXPECT_EQ(dividers, QList<bool>({true, false, true, true}));
    EXPECT_EQ(ConversationDecorations::dateLabel(times[0]), QStringLiteral("06 March 2025"));
    // From QML: undefined or null for the oldest message.
    EXPECT_TRUE(ConversationDecorations::showsDateDivider(times[2], QVariant()));
    EXPECT_FALSE(ConversationDecorations::showsDateDivider(times[1], QVariant(qint64(times[2]))));
    TimeUtil::setTimeZoneForTesting(std::nullopt);
}

const QString kOwn = QStringLiteral("aa").repeated(32);
const QString kOpenContact = QStringLiteral("bb").repeated(32);
const QString kOther = QStringLiteral("cc").repeated(32);

Channel channel(char secretByte, bool newMessages, bool selfMentions) {
    Channel row;
    row.secret = QByteArray(16, secretByte);
    row.isNewMessageNotificationEnabled = newMessages;
    row.isSelfMentionNotificationEnabled = selfMentions;
    return row;
}

QString secretHex(char secretByte) { return QString::fromLatin1(QByteArray(16, secretByte).toHex()); }

TEST(UnreadChatsBackButton, CountsOtherChatsWithUnreadMessages) {
    const QList<Channel> channels{channel('\x01', true, true), channel('\x02', false, true),
                                  channel('\x03', false, false), channel('\x04', true, false)};
    const struct {
        const char *what;
        QHash<QString, int64_t> contacts;
        QHash<QString, int64_t> channelCounts;
        std::optional<QString> own, openContact, openChannel;
        int count;
    } cases[] = {
        {"nothing unread", {}, {}, kOwn, std::nullopt, std::nullopt, 0},
        {"another contact", {{kOther, 2}}, {}, kOwn, kOpenContact, std::nullopt, 1},
        {"a count of 0 is not unread", {{kOther, 0}}, {}, kOwn, std::nullopt, std::nullopt, 0},
        {"the open contact and the own key are not counted",
         {{kOpenContact, 3}, {kOwn, 1}, {kOther, 1}},
         {},
         kOwn,
         kOpenContact,
         std::nullopt,
         1},
        {"keys compare in lower case",
         {{kOther.toUpper(), 1}, {kOpenContact, 1}},
         {},
         kOwn.toUpper(),
         kOpenContact.toUpper(),
         std::nullopt,
         1},
        {"without self information the own key counts", {{kOwn, 1}}, {}, std::nullopt, std::nullopt, std::nullopt, 1},
        {"channels by their notification settings",
         {},
         {{secretHex('\x01'), 1}, {secretHex('\x02'), 4}, {secretHex('\x03'), 9}, {secretHex('\x04'), 1}},
         kOwn,
         std::nullopt,
         std::nullopt,
         3},
        {"the open channel is never counted",
         {{kOther, 1}},
         {{secretHex('\x01'), 5}, {secretHex('\x02'), 1}},
         kOwn,
         std::nullopt,
         secretHex('\x01').toUpper(),
         2},
        {"a channel without an entry has none unread",
         {},
         {{secretHex('\x09'), 3}},
         kOwn,
         std::nullopt,
         std::nullopt,
         0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UnreadChatsBackButtonState::otherUnreadChatsCount(c.contacts, c.channelCounts, channels, c.own,
                                                                    c.openContact, c.openChannel),
                  c.count)
            << c.what;
    }
}

class UnreadChatsBackButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(_folder.path());
    }
    void TearDown() override {
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    void addMessage(const std::shared_ptr<Database> &database, char secretByte) {
        auto message = ChannelMessagesCompanion::insert(0, 1000, QStringLiteral("Ann: hi"), ++_time);
        message.channelSecret = std::optional(QByteArray(16, secretByte));
        await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

private:
    QTemporaryDir _folder;
    int64_t _time = 1'700'000'000'000;
};

TEST_F(UnreadChatsBackButtonTest, FollowsTheStoreAndGoesBack) {
    UnreadChatsBackButtonState state;
    state.setChannelSecret(secretHex('\x01'));
    state.start();
    EXPECT_EQ(state.count(), 0); // no database yet

    await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
    const auto database = DatabaseManager::currentDatabase();
    await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#open"), QByteArray(16, '\x01')}));
    await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("#other"), QByteArray(16, '\x02')}));
    // The open channel's unread message is not counted, the other one's is.
    addMessage(database, '\x01');
    addMessage(database, '\x02');
    ASSERT_TRUE(runUntil([&] { return state.property("count").toInt() == 1; }));
    await(database->updateChannelMessagesReadState(QByteArray(16, '\x02')));
    ASSERT_TRUE(runUntil([&] { return state.count() == 0; }));

    RecordingNavigatorHost host;
    const testing_support::StandInScreenScope<testing_support::PlainScreen> conversation;
    Navigator::instance().open<testing_support::PlainScreen>({});
    ASSERT_EQ(host.stack.size(), 1u);
    state.goBack();
    EXPECT_TRUE(host.stack.empty());
}

} // namespace
