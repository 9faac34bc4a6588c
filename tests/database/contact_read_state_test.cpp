#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "store_records.h"

#include "utils/hex_util.h"
#include "utils/time_util.h"

#include "database/sql_session.h"

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using testing_support::await;
using testing_support::runUntil;

class ContactReadStateTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        TimeUtil::setClockForTesting([this] { return now; });
        database = openDatabase();
        for (const auto &[key, name] :
             {std::pair{alice, QStringLiteral("Alice")}, std::pair{bob, QStringLiteral("Bob")}}) {
            await(database->upsertContact(contactRecord(key, name)));
            contacts.append(*await(database->getContact(key)));
        }
        unread = database->watchUnreadContactMessageCounts();
        unread->listen(&context, [this](const QHash<QString, int64_t> &counts) { unreadCounts = counts; });
        conversationWatch = database->watchContactConversations(own);
        conversationWatch->listen(&context, [this](const QList<Conversation> &list) { conversationList = list; });
        settle();
    }
    void TearDown() override {
        conversationWatch.reset();
        unread.reset();
        DatabaseFixture::TearDown();
        TimeUtil::setClockForTesting({});
    }

    // Lets the watches run after the last write: a queued re-run reaches the
    // worker before the empty job that follows it, and its result is delivered first.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            testing_support::processEvents();
            await(database->run([](SqlSession &) { return 0; }));
        }
        ASSERT_TRUE(unread->hasValue() && conversationWatch->hasValue());
    }
    int64_t receiveFrom(int contact, const QString &text, int8_t txtType = 0) {
        ++now;
        return await(database->insertIncomingContactMessage(own, contacts[contact], receivedMessage(text, 1, txtType)));
    }
    int64_t sendTo(const QByteArray &key, const QString &text, int64_t txtType = 0) {
        ++now;
        return await(database->insertOutgoingContactMessage(0, key, own, 1, SentResponse{}, text, txtType));
    }
    QStringList conversationPeers() {
        QStringList peers;
        for (const Conversation &conversation : conversationList)
            peers.append(conversation.peerPublicKey + QStringLiteral(":") + conversation.latestMessage.text_);
        return peers;
    }

    int64_t now = 1000;
    Database *database = nullptr;
    const QByteArray alice = publicKey('\xa1');
    const QByteArray bob = publicKey('\xb0');
    const QByteArray own = publicKey('\x0e');
    const QString aliceHex = HexUtil::bytesToHex(alice);
    const QString bobHex = HexUtil::bytesToHex(bob);
    const QString ownHex = HexUtil::bytesToHex(own);
    QList<Contact> contacts;
    QObject context;
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> unread;
    std::unique_ptr<WatchedQuery<QList<Conversation>>> conversationWatch;
    QHash<QString, int64_t> unreadCounts;
    QList<Conversation> conversationList;
};

TEST_F(ContactReadStateTest, UnreadCountsFollowTheReadMark) {
    EXPECT_TRUE(unreadCounts.isEmpty());
    receiveFrom(1, QStringLiteral("hey"));
    receiveFrom(0, QStringLiteral("one"));
    receiveFrom(0, QStringLiteral("ping"), 1); // command-line text never counts
    const int64_t newest = receiveFrom(0, QStringLiteral("two"));
    settle();
    EXPECT_EQ(unreadCounts, (QHash<QString, int64_t>{{aliceHex, 2}, {bobHex, 1}}));

    // Marked read in the same millisecond as the newest message: a message
    // exactly at the read mark is not unread (strict comparison).
    await(database->updateContactMessagesReadState(alice));
    ASSERT_EQ(await(database->getContactMessageById(newest))->timestamp,
              await(database->getContactMessagesReadState(alice))->lastReadTimestamp);
    settle();
    EXPECT_EQ(unreadCounts, (QHash<QString, int64_t>{{bobHex, 1}}));
    receiveFrom(0, QStringLiteral("three"));
    settle();
    EXPECT_EQ(unreadCounts.value(aliceHex), 1);

    // Own messages count under the own key, never under the peer.
    sendTo(bob, QStringLiteral("reply"));
    sendTo(bob, QStringLiteral("cli"), 1);
    settle();
    EXPECT_EQ(unreadCounts, (QHash<QString, int64_t>{{aliceHex, 1}, {bobHex, 1}, {ownHex, 1}}));
}

TEST_F(ContactReadStateTest, ReadStateKeepsOneRowPerContact) {
    EXPECT_EQ(await(database->getContactMessagesReadState(alice)), std::nullopt);
    await(database->updateContactMessagesReadState(alice));
    now = 5000;
    await(database->updateContactMessagesReadState(alice));
    const auto state = await(database->getContactMessagesReadState(alice));
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->lastReadTimestamp, 5000);
    EXPECT_EQ(state->contactPublicKey, aliceHex);
    EXPECT_EQ(await(DatabaseTestSeam::customSelect(
                        *database, QStringLiteral("SELECT COUNT(*) AS n FROM contact_messages_read_state")))
                  .value(0, QStringLiteral("n")),
              SqlValue(int64_t(1)));
}

TEST_F(ContactReadStateTest, OldestUnreadMessage) {
    receiveFrom(0, QStringLiteral("read"));
    const int64_t mark = now;
    const int64_t firstUnread = receiveFrom(0, QStringLiteral("unread 1"));
    sendTo(alice, QStringLiteral("my answer"));
    receiveFrom(1, QStringLiteral("other conversation"));
    const auto oldest = await(database->getOldestUnreadContactMessage(alice, mark, own));
    ASSERT_TRUE(oldest.has_value());
    EXPECT_EQ(oldest->id, firstUnread);
    EXPECT_EQ(await(database->getOldestUnreadContactMessage(alice, now, own)), std::nullopt);
}

TEST_F(ContactReadStateTest, ConversationListHasTheLatestPlainOrSignedMessagePerPeer) {
    receiveFrom(0, QStringLiteral("from alice"));
    sendTo(bob, QStringLiteral("to bob")); // only sent: still a conversation
    receiveFrom(1, QStringLiteral("status"), 1);
    settle();
    EXPECT_EQ(conversationPeers(),
              (QStringList{bobHex + QStringLiteral(":to bob"), aliceHex + QStringLiteral(":from alice")}));

    sendTo(alice, QStringLiteral("to alice")); // moves Alice to the top
    sendTo(alice, QStringLiteral("cli"), 1);   // command-line text is never the latest message
    await(database->insertOutgoingContactMessage(0, alice, bob, 1, SentResponse{}, QStringLiteral("not mine"), 0));
    settle();
    EXPECT_EQ(conversationPeers(),
              (QStringList{aliceHex + QStringLiteral(":to alice"), bobHex + QStringLiteral(":to bob")}));
    EXPECT_EQ(conversationList[0].latestMessage.from, ownHex);
}

// What the plain statements give for the counts and the conversation list,
// compared with what the watches emitted last.
void expectPlainStatementResults(Database *database, const QString &ownHex, const QHash<QString, int64_t> &unreadCounts,
                                 const QList<Conversation> &conversationList) {
    const SqlResult counts = await(DatabaseTestSeam::customSelect(
        *database,
        QStringLiteral("SELECT cm.\"from\" AS k, COUNT(cm.id) AS n FROM contact_messages cm LEFT OUTER JOIN "
                       "contact_messages_read_state rs ON rs.contact_public_key = cm.\"from\" WHERE cm.timestamp > "
                       "IFNULL(rs.last_read_timestamp, 0) AND cm.txt_type IN (0, 2) GROUP BY cm.\"from\"")));
    QHash<QString, int64_t> expectedCounts;
    for (int i = 0; i < counts.size(); ++i)
        expectedCounts.insert(std::get<QString>(counts.value(i, QStringLiteral("k"))),
                              std::get<int64_t>(counts.value(i, QStringLiteral("n"))));
    EXPECT_EQ(unreadCounts, expectedCounts);

    const SqlResult latest = await(DatabaseTestSeam::customSelect(
        *database,
        QStringLiteral(
            "SELECT m.id AS id, g.peer_public_key AS peer FROM contact_messages AS m INNER JOIN (SELECT CASE WHEN "
            "\"from\" = ?1 THEN \"to\" ELSE \"from\" END AS peer_public_key, MAX(id) AS latest_id FROM "
            "contact_messages "
            "WHERE (\"from\" = ?1 OR \"to\" = ?1) AND txt_type IN (?2, ?3) GROUP BY peer_public_key) AS g ON m.id = "
            "g.latest_id ORDER BY m.id DESC"),
        {ownHex, int64_t(0), int64_t(2)}));
    QStringList expected, actual;
    for (int i = 0; i < latest.size(); ++i)
        expected.append(std::get<QString>(latest.value(i, QStringLiteral("peer"))) + QStringLiteral("#") +
                        QString::number(std::get<int64_t>(latest.value(i, QStringLiteral("id")))));
    for (const Conversation &conversation : conversationList)
        actual.append(conversation.peerPublicKey + QStringLiteral("#") +
                      QString::number(conversation.latestMessage.id));
    EXPECT_EQ(actual, expected);
}

// The counts and the conversation list are kept as running totals; after any
// mix of inserts, updates and deletes of messages and read marks they must
// equal what the plain statements give.
TEST_F(ContactReadStateTest, RunningTotalsMatchThePlainStatementsAfterEveryKindOfWrite) {
    const QStringList keys{ownHex, aliceHex, bobHex, HexUtil::bytesToHex(publicKey('\xc3'))};
    std::mt19937 random(7);
    const auto key = [&] { return keys[random() % 4]; };
    const auto insertMessage = [&](SqlSession &session, int i) {
        const QString from = key();
        const QString to = random() % 5 ? (from == ownHex ? keys[1 + random() % 3] : ownHex) : key();
        session.write(
            QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", txt_type, sender_timestamp, text, "
                           "timestamp) VALUES ('received', ?, ?, ?, 1, ?, ?)"),
            {to, from, int64_t(random() % 3), QString::number(i), int64_t(random() % 50)});
    };
    // Each write picks a random message by its position among the rows.
    const QString someId = QStringLiteral("(SELECT id FROM contact_messages ORDER BY id LIMIT 1 OFFSET ?)");
    using Write = std::function<void(SqlSession &)>;
    const std::vector<Write> writes{
        [&](SqlSession &session) { insertMessage(session, int(random() % 1000)); },
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE contact_messages SET \"from\" = ? WHERE id = %1").arg(someId),
                          {key(), int64_t(random() % 100)});
        },
        [&](SqlSession &session) {
            session.write(
                QStringLiteral("UPDATE contact_messages SET \"to\" = ?, txt_type = ? WHERE id = %1").arg(someId),
                {key(), int64_t(random() % 3), int64_t(random() % 100)});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE contact_messages SET timestamp = ? WHERE id = %1").arg(someId),
                          {int64_t(random() % 50), int64_t(random() % 100)});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("UPDATE contact_messages SET status = 'delivered' WHERE id = %1").arg(someId),
                          {int64_t(random() % 100)});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("DELETE FROM contact_messages WHERE id = %1").arg(someId),
                          {int64_t(random() % 100)});
        },
        // The newest messages of a pair go first, so its newest one is found again.
        [&](SqlSession &session) {
            session.write(
                QStringLiteral(
                    "DELETE FROM contact_messages WHERE id IN (SELECT id FROM contact_messages WHERE \"from\" = "
                    "? ORDER BY id DESC LIMIT 3)"),
                {key()});
        },
        [&](SqlSession &session) {
            session.write(
                QStringLiteral(
                    "INSERT INTO contact_messages_read_state (contact_public_key, last_read_timestamp) VALUES "
                    "(?, ?) ON CONFLICT (contact_public_key) DO UPDATE SET last_read_timestamp = "
                    "excluded.last_read_timestamp"),
                {key(), int64_t(random() % 50)});
        },
        [&](SqlSession &session) {
            session.write(QStringLiteral("DELETE FROM contact_messages_read_state WHERE contact_public_key = ?"),
                          {key()});
        },
        // A message replaced under its id by a different one.
        [&](SqlSession &session) {
            session.write(
                QStringLiteral("INSERT OR REPLACE INTO contact_messages (id, status, \"to\", \"from\", txt_type, "
                               "sender_timestamp, text, timestamp) VALUES (%1, 'received', ?, ?, 0, 1, 'r', ?)")
                    .arg(someId),
                {int64_t(random() % 100), key(), key(), int64_t(random() % 50)});
        },
        // An ignored insert still fires nothing.
        [&](SqlSession &session) {
            session.write(
                QStringLiteral("INSERT OR IGNORE INTO contact_messages (id, status, \"to\", \"from\", txt_type, "
                               "sender_timestamp, text, timestamp) VALUES (%1, 'received', ?, ?, 0, 1, 'i', 99)")
                    .arg(someId),
                {int64_t(random() % 100), ownHex, aliceHex});
        },
    };

    await(database->transaction([&](SqlSession &session) {
        for (int i = 0; i < 200; ++i)
            insertMessage(session, i);
    }));
    settle();
    expectPlainStatementResults(database, ownHex, unreadCounts, conversationList);

    for (int round = 0; round < 40; ++round) {
        await(database->transaction([&](SqlSession &session) {
            for (int i = 0; i < 8; ++i)
                writes[random() % writes.size()](session);
        }));
        settle();
        expectPlainStatementResults(database, ownHex, unreadCounts, conversationList);
        if (HasFailure()) FAIL() << "after round " << round;
    }

    // A rolled-back transaction leaves the totals as they were.
    EXPECT_ANY_THROW(await(database->transaction([&](SqlSession &session) -> int {
        for (int i = 0; i < 8; ++i)
            writes[random() % writes.size()](session);
        throw std::runtime_error("undone");
    })));
    sendTo(alice, QStringLiteral("after the rollback"));
    settle();
    expectPlainStatementResults(database, ownHex, unreadCounts, conversationList);

    // All messages at once.
    await(database->run([](SqlSession &session) { session.write(QStringLiteral("DELETE FROM contact_messages")); }));
    settle();
    EXPECT_TRUE(unreadCounts.isEmpty());
    EXPECT_TRUE(conversationList.isEmpty());
}

// Another connection to the file (another process, a tool) is seen at the next run.
TEST_F(ContactReadStateTest, WritesOfAnotherConnectionAreCountedAtTheNextRun) {
    receiveFrom(0, QStringLiteral("mine"));
    settle();
    {
        auto other = SqlSession::open(filePath(), std::chrono::seconds(5));
        other->write(
            QStringLiteral("INSERT INTO contact_messages (status, \"to\", \"from\", txt_type, sender_timestamp, text, "
                           "timestamp) VALUES ('received', ?, ?, 0, 1, 'elsewhere', 5000)"),
            {ownHex, bobHex});
    }
    receiveFrom(0, QStringLiteral("mine again"));
    settle();
    EXPECT_EQ(unreadCounts, (QHash<QString, int64_t>{{aliceHex, 2}, {bobHex, 1}}));
    expectPlainStatementResults(database, ownHex, unreadCounts, conversationList);
}
