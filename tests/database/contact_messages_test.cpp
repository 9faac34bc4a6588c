#include "database_fixture.h"
#include "sqlite_file.h"
#include "store_records.h"

#include "manager/ack_code_manager.h"
#include "utils/hex_util.h"
#include "utils/memory_logger.h"
#include "utils/time_util.h"

#include <memory>

using testing_support::await;
using testing_support::runUntil;

class ContactMessagesTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        TimeUtil::setClockForTesting([this] { return now; });
        database = openDatabase();
        await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
        aliceContact = *await(database->getContact(alice));
        AckCodeManager::clearForTesting();
    }
    void TearDown() override {
        DatabaseFixture::TearDown();
        TimeUtil::setClockForTesting({});
        AckCodeManager::clearForTesting();
    }

    int64_t send(const QString &text, int64_t txtType = 0, uint32_t ackCode = 0xabcd0001) {
        SentResponse sent;
        sent.sendResult = -1;
        sent.expectedAckCrc = ackCode;
        return await(database->insertOutgoingContactMessage(0, alice, own, 1700000005, sent, text, txtType,
                                                            txtType == 0 ? std::optional<int64_t>(4) : std::nullopt));
    }
    int64_t receive(const ContactMessageRecvResponse &message) {
        return await(database->insertIncomingContactMessage(own, aliceContact, message));
    }
    ContactMessage message(int64_t id) { return *await(database->getContactMessageById(id)); }

    int64_t now = 1700000000000;
    Database *database = nullptr;
    const QByteArray alice = publicKey('\xa1');
    const QByteArray own = publicKey('\x0e');
    Contact aliceContact;
};

TEST_F(ContactMessagesTest, OutgoingAndIncomingRowsCarryTheirColumns) {
    const ContactMessage out = message(send(QStringLiteral("hello")));
    EXPECT_EQ(out.status, QStringLiteral("sending"));
    EXPECT_EQ(out.to, HexUtil::bytesToHex(alice));
    EXPECT_EQ(out.from, HexUtil::bytesToHex(own));
    EXPECT_EQ(out.attempt, 0);
    EXPECT_EQ(out.maxAttempts, 4);
    EXPECT_EQ(out.expectedAckCrc, 0xabcd0001);
    EXPECT_EQ(out.sendResult, -1);
    EXPECT_EQ(out.senderTimestamp, 1700000005);
    EXPECT_EQ(out.timestamp, now);
    EXPECT_FALSE(out.pathLen || out.snr || out.error || out.rtt || out.roomPostAuthorPubKeyPrefix);

    auto record = receivedMessage(QStringLiteral("hi there"));
    record.pathLen = 0xFF;
    const ContactMessage in = message(receive(record));
    EXPECT_EQ(in.status, QStringLiteral("received"));
    EXPECT_EQ(in.to, HexUtil::bytesToHex(own));
    EXPECT_EQ(in.from, HexUtil::bytesToHex(alice));
    EXPECT_EQ(in.pathLen, -1);
    EXPECT_EQ(in.text_, QStringLiteral("hi there"));
    EXPECT_FALSE(in.snr || in.roomPostAuthorPubKeyPrefix || in.attempt || in.expectedAckCrc || in.maxAttempts);

    auto post = receivedMessage(QStringLiteral("room news"), 1700000001, 2);
    post.roomPostAuthorPubKeyPrefix = QByteArray::fromHex("0a0b0c0d");
    post.snr = -7.25;
    const ContactMessage roomPost = message(receive(post));
    EXPECT_EQ(roomPost.roomPostAuthorPubKeyPrefix, QStringLiteral("0a0b0c0d"));
    EXPECT_EQ(roomPost.snr, -7.25);
}

TEST_F(ContactMessagesTest, DuplicateTestComparesSenderTimeTextAndType) {
    auto post = receivedMessage(QStringLiteral("same words"), 1700000001, 2);
    post.roomPostAuthorPubKeyPrefix = QByteArray::fromHex("01010101");
    receive(post);
    send(QStringLiteral("same words"));
    const struct {
        const char *what;
        ContactMessageRecvResponse record;
        bool duplicate;
    } cases[] = {
        {"heard again over another path",
         [&] {
             auto r = post;
             r.pathLen = 5;
             return r;
         }(),
         true},
        {"another author, same second and text",
         [&] {
             auto r = post;
             r.roomPostAuthorPubKeyPrefix = QByteArray::fromHex("02020202");
             return r;
         }(),
         true},
        {"another text type",
         [&] {
             auto r = post;
             r.txtType = 0;
             return r;
         }(),
         false},
        {"another second",
         [&] {
             auto r = post;
             r.senderTimestamp += 1;
             return r;
         }(),
         false},
        {"another text",
         [&] {
             auto r = post;
             r.text = QStringLiteral("same words!");
             return r;
         }(),
         false},
        {"only sent, never received", receivedMessage(QStringLiteral("same words"), 1700000005, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(await(database->hasAlreadyReceivedIncomingContactMessage(own, aliceContact, c.record)), c.duplicate)
            << c.what;
}

TEST_F(ContactMessagesTest, DeliveryStateTransitions) {
    // Mark each row, from the state given, in the order given; the row ends in the last state.
    using Step = std::function<void(int64_t id)>;
    const Step failed = [&](int64_t id) { await(database->setMessageFailedById(id)); };
    const Step cancelled = [&](int64_t id) { await(database->setMessageCancelledById(id)); };
    const Step delivered = [&](int64_t id) { await(database->setMessageDeliveredById(id)); };
    const struct {
        const char *what;
        std::vector<Step> steps;
        QString status;
        std::optional<QString> error;
    } cases[] = {
        {"failed", {failed}, QStringLiteral("failed"), QStringLiteral("timeout")},
        {"cancelled", {cancelled}, QStringLiteral("cancelled"), std::nullopt},
        {"failed, then a late acknowledgement", {failed, delivered}, QStringLiteral("delivered"), std::nullopt},
        {"delivered, then failed", {delivered, failed}, QStringLiteral("delivered"), std::nullopt},
        {"delivered, then cancelled", {delivered, cancelled}, QStringLiteral("delivered"), std::nullopt},
        {"cancelled, then failed", {cancelled, failed}, QStringLiteral("cancelled"), std::nullopt},
    };
    for (const auto &c : cases) {
        const int64_t id = send(QString::fromLatin1(c.what));
        for (const Step &step : c.steps)
            step(id);
        const ContactMessage row = message(id);
        EXPECT_EQ(row.status, c.status) << c.what;
        EXPECT_EQ(row.error, c.error) << c.what;
    }
    // A received row never changes.
    const int64_t in = receive(receivedMessage(QStringLiteral("in")));
    await(database->setMessageCancelledById(in));
    await(database->setMessageFailedById(in));
    EXPECT_EQ(message(in).status, QStringLiteral("received"));
}

TEST_F(ContactMessagesTest, AcknowledgementMarksTheRememberedMessageOnce) {
    const int64_t id = send(QStringLiteral("hello"), 0, 500);
    AckCodeManager::rememberContactMessageAckCode(id, 500);
    // The fixture owns the store; the lookup only borrows it.
    const std::shared_ptr<Database> store(std::shared_ptr<Database>(), database);
    MemoryLogger::clear();
    await(AckCodeManager::markDelivered(store, 501));
    EXPECT_EQ(message(id).status, QStringLiteral("sending"));
    EXPECT_TRUE(MemoryLogger::memoryLogs().isEmpty());
    await(AckCodeManager::markDelivered(store, 500));
    EXPECT_EQ(message(id).status, QStringLiteral("delivered"));
    EXPECT_TRUE(MemoryLogger::memoryLogs().last().endsWith(
        QStringLiteral("[Database] setMessageDeliveredByAckCode: ackCode=500 contactMessageId=%1").arg(id)));
    EXPECT_EQ(AckCodeManager::findContactMessageIdByAckCode(500), std::nullopt);
}

TEST_F(ContactMessagesTest, ResendChangesOnlyAttemptAndCode) {
    const int64_t id = send(QStringLiteral("hello"));
    const ContactMessage before = message(id);
    await(database->updateContactMessage(1, 0x99, id));
    ContactMessage expected = before;
    expected.attempt = 1;
    expected.expectedAckCrc = 0x99;
    EXPECT_EQ(message(id), expected);
}

TEST_F(ContactMessagesTest, WatchShowsTheConversationNewestFirstWhicheverKeyComesFirst) {
    const QByteArray bob = publicKey('\xb0');
    const int64_t first = send(QStringLiteral("one"));
    const int64_t second = receive(receivedMessage(QStringLiteral("two")));
    await(database->insertOutgoingContactMessage(0, bob, own, 1, SentResponse{}, QStringLiteral("to bob"), 0));
    for (const auto &[a, b] : {std::pair{alice, own}, std::pair{own, alice}}) {
        auto watch = database->watchContactMessages(a, b);
        QList<int64_t> ids;
        QObject context;
        bool seen = false;
        watch->listen(&context, [&](const QList<ContactMessage> &rows) {
            for (const ContactMessage &row : rows)
                ids.append(row.id);
            seen = true;
        });
        ASSERT_TRUE(runUntil([&] { return seen; }));
        EXPECT_EQ(ids, (QList<int64_t>{second, first}));
    }
}

TEST_F(ContactMessagesTest, DeletingHistory) {
    send(QStringLiteral("plain"));
    send(QStringLiteral("clock"), 1);
    receive(receivedMessage(QStringLiteral("reply"), 1, 1));
    await(database->deleteContactMessageHistoryByTxtType(own, alice, 1));
    SqliteFile file(filePath());
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT group_concat(text) FROM contact_messages")).toString(),
              QStringLiteral("plain"));
    await(database->deleteContactMessageHistory(alice, own));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT COUNT(*) FROM contact_messages")).toInt(), 0);
    const int64_t id = send(QStringLiteral("again"));
    await(database->deleteContactMessageById(id));
    EXPECT_EQ(await(database->getContactMessageById(id)), std::nullopt);
}

TEST_F(ContactMessagesTest, ClearingDraftsTouchesEveryContact) {
    await(database->upsertContact(contactRecord(publicKey('\xb0'), QStringLiteral("Bob"))));
    await(database->saveContactDraftMessageText(QStringLiteral("draft"), alice));
    EXPECT_EQ(await(database->clearAllContactDraftMessages()), 2);
    const auto contact = *await(database->getContact(alice));
    EXPECT_EQ(contact.draftMessageText, std::nullopt);
    EXPECT_EQ(contact.advName, QStringLiteral("Alice"));
}
