/*
 * Drives the contact side of a Database on a real file: inserting and updating records as the
 * radio reports them, the columns the program adds itself, password protection, lookups, counts
 * and watches. Tests write through asynchronous calls, await the result and read the contact back.
 * Where the calls would hide how a value is stored, a second connection to the same file reads or
 * edits the raw column. The current secret protector must be in place before the store opens,
 * because opening also protects passwords found in clear.
 */
#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "sqlite_file.h"
#include "store_records.h"

#include "database/aes_gcm_secret_protector.h"
#include "utils/time_util.h"

#include <QSignalSpy>

using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

// Gives the tests an open store and a protector whose key file lies in the test folder. The
// current protector and the clock are static state shared by the whole process, so both are put
// back after a test.
class ContactsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // Kept before it is replaced, as TearDown has no other way to get it back.
        previousProtector = SecretProtector::current();
        SecretProtector::setCurrentForTesting(
            std::make_shared<AesGcmSecretProtector>(folder() + QStringLiteral("/secret_key")));
        // Comes after the protector is set: opening protects clear passwords with whichever
        // protector is current at that moment.
        database = openDatabase();
    }
    void TearDown() override {
        // Runs before the protector is switched back, so whatever the base still does with the
        // store happens under the test's own protector.
        DatabaseFixture::TearDown();
        // The process's own again: the platform's would reach the session's secret service.
        SecretProtector::setCurrentForTesting(previousProtector);
        // An empty function replaces a clock that a test has fixed, such as the constant 1234, so
        // the next test does not inherit it.
        TimeUtil::setClockForTesting({});
    }

    // Reads the row anew on each call, so the result is a snapshot that later writes do not
    // change. A missing contact throws and fails the test at once, instead of letting an empty
    // optional be dereferenced.
    Contact stored(const QByteArray &key) {
        const auto contact = await(database->getContact(key));
        if (!contact) throw std::runtime_error("no contact");
        return *contact;
    }

    // Never deleted by this class. A test that closes and reopens the store must assign the new
    // pointer here, since stored() reads through it.
    Database *database = nullptr;
    std::shared_ptr<SecretProtector> previousProtector;
    const QByteArray alice = publicKey('\xa1');
    const QByteArray bob = publicKey('\xb0');
};

TEST_F(ContactsTest, NewContactHasEmptyApplicationColumns) {
    auto record = contactRecord(alice, QStringLiteral("Alice"));
    // The byte 0xFF is expected back as -1, which is what it gives as a signed 8-bit number (255 -
    // 256). A smaller length such as 0x41 in the next test comes back unchanged.
    record.outPathLen = 0xFF; // no known path
    await(database->upsertContact(record));
    const Contact contact = stored(alice);
    EXPECT_EQ(contact.publicKey, alice);
    EXPECT_EQ(contact.advName, QStringLiteral("Alice"));
    EXPECT_EQ(contact.outPathLen, -1);
    // The path bytes are kept as received even though the length says there is no path.
    EXPECT_EQ(contact.outPath, record.outPath);
    // This test sets neither the longitude nor the time below: both rest on what contactRecord
    // fills in, so changing that helper changes these expectations.
    EXPECT_EQ(contact.advLon, -120000);
    EXPECT_EQ(contact.lastMod, 1700000100);
    // An optional in a condition tests presence, not value: even an empty custom name or a
    // firmware level of 0 would fail here.
    EXPECT_FALSE(contact.repeaterAdminPassword || contact.roomPassword || contact.lastMessageSentOrReceivedAt ||
                 contact.customName || contact.draftMessageText || contact.remoteManagementIsAdmin ||
                 contact.remoteManagementLastFirmwareVerLevel);
}

TEST_F(ContactsTest, UpsertOfAKnownKeyChangesOnlyTheRadioColumns) {
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    // Fixed before the time stamp is written: updateContactLastMessageSentOrReceivedAt takes no
    // time, so finding 1234 later shows that it asked this clock.
    TimeUtil::setClockForTesting([] { return int64_t(1234); });
    await(database->renameContact(QStringLiteral("Ally"), alice));
    await(database->saveContactDraftMessageText(QStringLiteral("half a thought"), alice));
    await(database->updateContactLastMessageSentOrReceivedAt(alice));
    await(database->setRepeaterAdminPassword(alice, QStringLiteral("admin-pw")));
    await(database->setRoomPassword(alice, QStringLiteral("room-pw")));
    await(database->setLastRemoteManagementSessionInfo(alice, 7, true));
    const Contact before = stored(alice);

    // Same key, but another name, type (the third argument), path length and latitude, so each of
    // these radio columns has a visible change to check.
    auto record = contactRecord(alice, QStringLiteral("Alice 2"), 2);
    record.outPathLen = 0x41;
    record.advLat = 1;
    await(database->upsertContact(record));
    const Contact after = stored(alice);
    // An equal id shows that the row was updated in place. Deleting and inserting it again would
    // lose the program's columns checked below.
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.advName, QStringLiteral("Alice 2"));
    EXPECT_EQ(after.type, 2);
    EXPECT_EQ(after.outPathLen, 0x41);
    EXPECT_EQ(after.advLat, 1);
    EXPECT_EQ(after.customName, QStringLiteral("Ally"));
    EXPECT_EQ(after.draftMessageText, QStringLiteral("half a thought"));
    EXPECT_EQ(after.lastMessageSentOrReceivedAt, 1234);
    EXPECT_EQ(after.repeaterAdminPassword, QStringLiteral("admin-pw"));
    EXPECT_EQ(after.roomPassword, QStringLiteral("room-pw"));
    EXPECT_EQ(after.remoteManagementIsAdmin, true);
    EXPECT_EQ(after.remoteManagementLastFirmwareVerLevel, 7);
}

TEST_F(ContactsTest, SettersClearWithNoneAndChangeNothingForAnUnknownKey) {
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    await(database->renameContact(QStringLiteral("Ally"), alice));
    await(database->setRepeaterAdminPassword(alice, QStringLiteral("pw")));
    // The result is the number of rows changed: 1 for a stored key, and 0 for the unknown key
    // further down.
    EXPECT_EQ(await(database->renameContact(std::nullopt, alice)), 1);
    EXPECT_EQ(await(database->setRepeaterAdminPassword(alice, std::nullopt)), 1);
    // Only the level is cleared by none; the admin flag is given as false and must be read back as
    // false.
    EXPECT_EQ(await(database->setLastRemoteManagementSessionInfo(alice, std::nullopt, false)), 1);
    const Contact contact = stored(alice);
    EXPECT_EQ(contact.customName, std::nullopt);
    EXPECT_EQ(contact.repeaterAdminPassword, std::nullopt);
    EXPECT_EQ(contact.remoteManagementIsAdmin, false);
    EXPECT_EQ(contact.remoteManagementLastFirmwareVerLevel, std::nullopt);

    // Created after the writes to alice, so it can only count what the calls for the unknown key
    // announce.
    QSignalSpy announced(database, &Database::tablesUpdated);
    EXPECT_EQ(await(database->renameContact(QStringLiteral("x"), bob)), 0);
    EXPECT_EQ(await(database->setRoomPassword(bob, QStringLiteral("x"))), 0);
    await(database->deleteContactByPublicKey(bob));
    // Lets a queued announcement arrive before counting; otherwise a late signal would go
    // unnoticed and zero would prove nothing.
    processEvents();
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(ContactsTest, PasswordsAreProtectedAtRest) {
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    await(database->upsertContact(contactRecord(bob, QStringLiteral("Bob"))));
    await(database->setRoomPassword(alice, QStringLiteral("hunter2")));
    {
        // The inner block closes this connection before the store is read again. It is needed
        // because getContact returns the password already opened, not the text in the column.
        SqliteFile file(filePath());
        const QString raw =
            file.scalar(QStringLiteral("SELECT room_password FROM contacts WHERE adv_name = 'Alice'")).toString();
        EXPECT_TRUE(raw.startsWith(QLatin1String("aesgcm1:"))) << raw.toStdString();
        // The prefix alone would not be enough: clear text with the prefix put in front would pass
        // the check above.
        EXPECT_FALSE(raw.contains(QLatin1String("hunter2")));
        // A value from before protection reads as the password; one that no longer opens reads as absent.
        file.exec(QStringLiteral(
            "UPDATE contacts SET room_password = 'legacy', repeater_admin_password = 'aesgcm1:AAAAAAAAAAAAAAAA"
            "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' WHERE adv_name = 'Bob'"));
    }
    EXPECT_EQ(stored(alice).roomPassword, QStringLiteral("hunter2"));
    EXPECT_EQ(stored(bob).roomPassword, QStringLiteral("legacy"));
    EXPECT_EQ(stored(bob).repeaterAdminPassword, std::nullopt);
}

TEST_F(ContactsTest, PasswordsKeptInClearAreProtectedWhenTheStoreOpens) {
    // An older version wrote them in clear, and the file is at the current version already.
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    await(database->upsertContact(contactRecord(bob, QStringLiteral("Bob"))));
    // Set through the store, so it is protected straight away, unlike Bob's passwords, which are
    // written raw below.
    await(database->setRoomPassword(alice, QStringLiteral("hunter2")));
    const QString rawRoom = QStringLiteral("SELECT room_password FROM contacts WHERE adv_name = 'Alice'");
    QString aliceBefore;
    {
        SqliteFile file(filePath());
        // The exact stored text is kept, since comparing opened passwords could not tell an
        // untouched value from one protected a second time.
        aliceBefore = file.scalar(rawRoom).toString();
        file.exec(QStringLiteral("UPDATE contacts SET room_password = 'legacy', repeater_admin_password = 'admin pw' "
                                 "WHERE adv_name = 'Bob'"));
    }
    // The raw edit above went past the store, so it takes a close and a new opening to have Bob's
    // passwords found and protected.
    await(database->close());
    database = openDatabase();
    {
        SqliteFile file(filePath());
        EXPECT_EQ(file.scalar(rawRoom).toString(), aliceBefore) << "a protected value stays as it is";
        const std::vector<QVariantList> bobRaw = file.query(
            QStringLiteral("SELECT room_password, repeater_admin_password FROM contacts WHERE adv_name = 'Bob'"));
        // Stops the test if the row is missing, as front() on an empty vector is undefined.
        ASSERT_EQ(bobRaw.size(), 1u);
        for (const QVariant &value : bobRaw.front()) {
            EXPECT_TRUE(value.toString().startsWith(QLatin1String("aesgcm1:"))) << value.toString().toStdString();
            EXPECT_FALSE(value.toString().contains(QLatin1String("legacy")) ||
                         value.toString().contains(QLatin1String("admin pw")));
        }
    }
    EXPECT_EQ(stored(alice).roomPassword, QStringLiteral("hunter2"));
    // A password that was never set must stay absent, not turn into a protected empty text.
    EXPECT_EQ(stored(alice).repeaterAdminPassword, std::nullopt);
    EXPECT_EQ(stored(bob).roomPassword, QStringLiteral("legacy"));
    EXPECT_EQ(stored(bob).repeaterAdminPassword, QStringLiteral("admin pw"));
}

TEST_F(ContactsTest, PasswordsInClearThatCannotBeProtectedStayAndTheStoreOpens) {
    await(database->upsertContact(contactRecord(bob, QStringLiteral("Bob"))));
    {
        SqliteFile file(filePath());
        file.exec(QStringLiteral("UPDATE contacts SET room_password = 'legacy' WHERE adv_name = 'Bob'"));
    }
    // Closed before the protector is switched, so the next opening is the first to meet the
    // unusable key.
    await(database->close());
    // A key file longer than a key may hold the key and more: nothing is protected under it.
    QFile keyFile(folder() + QStringLiteral("/damaged_key"));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    // AES keys are 16, 24 or 32 bytes long, so 33 bytes is more than the longest.
    keyFile.write(QByteArray(33, 'k'));
    keyFile.close();
    SecretProtector::setCurrentForTesting(std::make_shared<AesGcmSecretProtector>(keyFile.fileName()));
    database = openDatabase();
    // Needs no WHERE, as Bob is the only contact. The clear value must survive the failed
    // protection unchanged rather than be emptied.
    EXPECT_EQ(SqliteFile(filePath()).scalar(QStringLiteral("SELECT room_password FROM contacts")),
              QStringLiteral("legacy"));
    EXPECT_EQ(stored(bob).roomPassword, QStringLiteral("legacy"));
}

TEST_F(ContactsTest, ContactsNotInList) {
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    await(database->upsertContact(contactRecord(bob, QStringLiteral("Bob"))));
    // An empty list leaves nobody out, and a key that was never stored, as in the last case, has
    // no effect.
    const struct {
        QList<QByteArray> keys;
        QStringList expected;
    } cases[] = {
        {{}, {QStringLiteral("Alice"), QStringLiteral("Bob")}},
        {{alice}, {QStringLiteral("Bob")}},
        {{alice, bob, publicKey('\x01')}, {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const Contact &contact : await(database->getContactsNotInList(c.keys)))
            names.append(contact.advName);
        // Compares lists, so the order counts too: Alice must come before Bob.
        EXPECT_EQ(names, c.expected);
    }
}

// A contact counts for a mask only when it has every bit of it.
TEST_F(ContactsTest, CountsAllContactsAndThoseWithEveryFlagOfAMask) {
    EXPECT_EQ(await(database->countContacts()), 0);
    // Hides the fixture's stored() for the rest of this test.
    const std::pair<char, uint8_t> stored[] = {{'\x01', 0x00}, {'\x02', 0x01}, {'\x03', 0x03}, {'\x04', 0x02}};
    for (const auto &[key, flags] : stored) {
        ContactResponse record = contactRecord(publicKey(key), QStringLiteral("n"));
        record.flags = flags;
        await(database->upsertContact(record));
    }
    EXPECT_EQ(await(database->countContacts()), 4);
    // With the flags 0, 1, 3 and 2 stored, mask 0x01 fits 1 and 3, and mask 0x02 fits 3 and 2.
    // Mask 0x03 fits only 3, where a test for any shared bit would count three. Mask 0 asks for no
    // bit and so fits all four.
    const std::pair<int, int64_t> masks[] = {{0x00, 4}, {0x01, 2}, {0x02, 2}, {0x03, 1}, {0x04, 0}};
    for (const auto &[mask, count] : masks)
        EXPECT_EQ(await(database->countContactsWithFlags(mask)), count) << mask;
}

TEST_F(ContactsTest, ContactByKeyPrefixTakesTheLowestIdOfTheTypeAsked) {
    // Each key is 6 + 26 = 32 bytes. The first two share all six leading bytes and differ from the
    // seventh on; the third shares only the first four, aabbccdd.
    const QByteArray chatUser = QByteArray::fromHex("aabbccddeeff") + QByteArray(26, '\x01');
    const QByteArray repeater = QByteArray::fromHex("aabbccddeeff") + QByteArray(26, '\x02');
    const QByteArray otherRepeater = QByteArray::fromHex("aabbccdd0000") + QByteArray(26, '\x03');
    // The order of these inserts decides the ids, and with them the expected winners: chat has the
    // lowest id of all, repeater the lowest of type 2.
    await(database->upsertContact(contactRecord(chatUser, QStringLiteral("chat"), 1)));
    await(database->upsertContact(contactRecord(repeater, QStringLiteral("repeater"), 2)));
    await(database->upsertContact(contactRecord(otherRepeater, QStringLiteral("other"), 2)));
    await(database->upsertContact(contactRecord(QByteArray(32, '\xff'), QStringLiteral("maxed"), 1)));
    // No type means any type, and an empty prefix fits every key. The prefix aabbccdd with type 2
    // fits both repeaters, so the lower id wins. Adding 01 as a seventh byte leaves only the chat
    // key. A 33-byte prefix is longer than a key and finds nothing, even when it begins with a
    // whole one. The prefixes ending in fe and ef lie just below and above the shared bytes and
    // must not match.
    const struct {
        QByteArray prefix;
        std::optional<int64_t> type;
        std::optional<QString> expected;
    } cases[] = {
        {QByteArray::fromHex("aabbccddeeff"), std::nullopt, QStringLiteral("chat")},
        {QByteArray::fromHex("aabbccddeeff"), 2, QStringLiteral("repeater")},
        {QByteArray::fromHex("aabbccdd"), 2, QStringLiteral("repeater")},
        {QByteArray(), std::nullopt, QStringLiteral("chat")},
        {QByteArray(), 2, QStringLiteral("repeater")},
        {QByteArray::fromHex("aabbccddeeff"), 3, std::nullopt},
        {chatUser + "x", std::nullopt, std::nullopt},
        {QByteArray::fromHex("aabbccddeeff01"), std::nullopt, QStringLiteral("chat")},
        {QByteArray::fromHex("aabbccddeefe"), std::nullopt, std::nullopt},
        {QByteArray::fromHex("aabbccddef"), std::nullopt, std::nullopt},
        // No key lies above an all-0xFF prefix.
        {QByteArray::fromHex("ffff"), std::nullopt, QStringLiteral("maxed")},
        {QByteArray(33, '\xff'), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto found = await(database->getContactByPubKeyPrefix(c.prefix, c.type));
        EXPECT_EQ(found ? std::optional(found->advName) : std::nullopt, c.expected) << c.prefix.toHex().toStdString();
    }
}

TEST_F(ContactsTest, WatchedContactFollowsInsertAndDelete) {
    auto watch = database->watchContact(alice);
    QList<std::optional<Contact>> seen;
    // Declared after the list the listener fills by reference, and so destroyed before it.
    QObject context;
    watch->listen(&context, [&](const std::optional<Contact> &contact) { seen.append(contact); });
    // The first result comes without any write and shows the present state, here no contact.
    // Waiting for one more result after each write keeps the three states apart.
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], std::nullopt);
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    ASSERT_TRUE(seen[1].has_value());
    EXPECT_EQ(seen[1]->advName, QStringLiteral("Alice"));
    await(database->deleteContactByPublicKey(alice));
    ASSERT_TRUE(runUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2], std::nullopt);
}

TEST_F(ContactsTest, SyncInOneTransactionAnnouncesOnceAndARemovedKeyComesBackWithANewId) {
    await(database->upsertContact(contactRecord(alice, QStringLiteral("Alice"))));
    const int64_t firstId = stored(alice).id;
    // Stored while Alice still exists, so that the count after her deletion shows the message
    // outlives the contact.
    await(database->insertIncomingContactMessage(bob, stored(alice), receivedMessage(QStringLiteral("hi"))));
    await(database->deleteContactByPublicKey(alice));
    EXPECT_EQ(
        await(DatabaseTestSeam::customSelect(*database, QStringLiteral("SELECT COUNT(*) AS n FROM contact_messages")))
            .value(0, QStringLiteral("n")),
        SqlValue(int64_t(1)));

    // Starts after the preparing writes, so only the transaction is counted.
    QSignalSpy announced(database, &Database::tablesUpdated);
    const QList<ContactResponse> records{contactRecord(alice, QStringLiteral("Alice")),
                                         contactRecord(bob, QStringLiteral("Bob"))};
    // Uses the overload that takes the session, which makes both writes part of this one
    // transaction and lets them be announced together.
    await(database->transaction([records](SqlSession &session) {
        for (const ContactResponse &record : records)
            Database::upsertContact(session, record);
    }));
    ASSERT_EQ(announced.count(), 1);
    // The first argument of the only signal is a list of table updates; its first entry must carry
    // both new rows.
    EXPECT_EQ(announced[0][0].value<QList<TableUpdate>>()[0].inserted.size(), 2);
    // Alice was the only contact, so a plain SQLite row id would start again at 1 after her
    // deletion. A larger id shows that the number of a removed row is not given out again.
    EXPECT_GT(stored(alice).id, firstId);
    EXPECT_EQ(await(database->getContacts()).size(), 2);
}

// The watched list reads again only the rows a write touched; after every
// kind of write, and a write of another connection to the file, it equals
// the whole table read afresh.
TEST_F(ContactsTest, WatchedListEqualsTheTableAfterEveryWrite) {
    auto watch = database->watchContacts();
    QList<Contact> latest;
    int results = 0;
    QObject context;
    watch->listen(&context, [&](const QList<Contact> &contacts) {
        latest = contacts;
        ++results;
    });
    const QByteArray carol = publicKey('\xc0');
    const QByteArray dave = publicKey('\xd0');
    // Holds a function rather than a task because a QCoro task starts running as soon as it is
    // created: a list of tasks would start all the writes at once.
    struct Step {
        const char *what;
        std::function<QCoro::Task<void>()> write;
    };
    // Turns calls with different result types into one task type by dropping the result. The
    // awaitable is taken by value, so it lives inside the coroutine until it is done.
    const auto task = [](auto awaitable) -> QCoro::Task<void> { co_await std::move(awaitable); };
    // The steps build on each other and must keep their order: alice is deleted before she
    // returns, and dave must exist before the other connection renames him.
    const std::vector<Step> steps{
        {"first contacts",
         [&] { return task(database->upsertContact(contactRecord(alice, QStringLiteral("Alice")))); }},
        {"second", [&] { return task(database->upsertContact(contactRecord(bob, QStringLiteral("Bob")))); }},
        {"radio columns of a known key",
         [&] { return task(database->upsertContact(contactRecord(alice, QStringLiteral("Al")))); }},
        {"a column of the program", [&] { return task(database->renameContact(QStringLiteral("Bobby"), bob)); }},
        {"a deletion", [&] { return task(database->deleteContactByPublicKey(alice)); }},
        {"the deleted key back with a new id",
         [&] { return task(database->upsertContact(contactRecord(alice, QStringLiteral("A")))); }},
        {"several in one transaction",
         [&] {
             // Mixes inserts, a deletion and an update, with carol both inserted and renamed, so
             // the list has to take in several kinds of change from one commit.
             return task(database->transaction([&](SqlSession &session) {
                 Database::upsertContact(session, contactRecord(carol, QStringLiteral("Carol")));
                 Database::upsertContact(session, contactRecord(dave, QStringLiteral("Dave")));
                 session.write(QStringLiteral("DELETE FROM contacts WHERE public_key = ?"), {bob});
                 session.write(QStringLiteral("UPDATE contacts SET adv_name = 'Carole' WHERE public_key = ?"), {carol});
             }));
         }},
        {"another connection's write, then one of ours",
         [&]() -> QCoro::Task<void> {
             {
                 // Closed at the end of the block, before our own write. Only alice is changed
                 // through our store, so a list that read just her row again would keep dave's old
                 // name.
                 auto other = SqlSession::open(filePath(), std::chrono::seconds(5));
                 other->write(QStringLiteral("UPDATE contacts SET adv_name = 'elsewhere' WHERE public_key = ?"),
                              {dave});
             }
             // This lambda is itself a coroutine, and its captures stay in the lambda object, not
             // in the coroutine. The list of steps keeps that object alive until the write has
             // been awaited.
             co_await database->renameContact(QStringLiteral("Ally"), alice);
         }},
        {"everything",
         [&] { return task(database->run([](SqlSession &s) { s.write(QStringLiteral("DELETE FROM contacts")); })); }},
    };
    // Waits for the result of the still empty table, so the watch is already running when the
    // first write comes.
    ASSERT_TRUE(runUntil([&] { return results == 1; }));
    for (const Step &step : steps) {
        await(step.write());
        // Waits for the watch to settle rather than for a number of results, so the check does not
        // depend on how many a step produces.
        ASSERT_TRUE(runUntil([&] { return watch->isIdle(); })) << step.what;
        const QList<Contact> table = await(database->getContacts());
        // Rows are compared in order, as text of id, advertised name and custom name, for example
        // 2:Bob:Bobby. Other columns are not compared, and an absent custom name looks the same as
        // an empty one.
        QStringList expected, actual;
        for (const Contact &contact : table)
            expected.append(QString::number(contact.id) + QStringLiteral(":") + contact.advName + QStringLiteral(":") +
                            contact.customName.value_or(QString()));
        for (const Contact &contact : latest)
            actual.append(QString::number(contact.id) + QStringLiteral(":") + contact.advName + QStringLiteral(":") +
                          contact.customName.value_or(QString()));
        EXPECT_EQ(actual, expected) << step.what;
    }
}
