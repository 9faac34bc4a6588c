/*
 * Checks how heard adverts are stored as discovered contacts, one row per public key, and how
 * those rows are looked up, watched and deleted. Each test starts with an open, empty database and
 * writes through upsertDiscoveredContact, whose first two arguments are the advert path and its
 * length. Discovered contacts live apart from the saved contacts, and the last test checks that
 * deleting the former leaves the latter in place.
 */
#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "store_records.h"

using testing_support::await;
using testing_support::runUntil;

class DiscoveredContactsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        // Has to come first: it points the documents folder at the temporary one, which opening
        // the database relies on.
        DatabaseFixture::SetUp();
        database = openDatabase();
    }
    Database *database = nullptr;
    const QByteArray node = publicKey('\xd1');
};

TEST_F(DiscoveredContactsTest, EachAdvertRewritesTheWholeRowAndKeepsItsId) {
    await(database->upsertDiscoveredContact(QByteArray::fromHex("a1b2"), 0x02,
                                            contactRecord(node, QStringLiteral("Node"))));
    const auto first = *await(database->getDiscoveredContact(node));
    EXPECT_EQ(first.advertPath, QByteArray::fromHex("a1b2"));
    EXPECT_EQ(first.advertPathLen, 2);

    auto later = contactRecord(node, QStringLiteral("Node renamed"), 2);
    later.advLat = 7;
    later.lastAdvert = 1700009999;
    // The same public key again, this time without a path. The row is replaced as a whole, so the
    // missing values overwrite the stored ones and do not leave them standing.
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, later));
    const auto second = *await(database->getDiscoveredContact(node));
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.advName, QStringLiteral("Node renamed"));
    EXPECT_EQ(second.type, 2);
    EXPECT_EQ(second.advLat, 7);
    EXPECT_EQ(second.lastAdvert, 1700009999);
    EXPECT_EQ(second.advertPath, std::nullopt) << "no path this time clears the stored one";
    EXPECT_EQ(second.advertPathLen, std::nullopt);
}

TEST_F(DiscoveredContactsTest, ImportedEntryKeepsAnEmptyOutPath) {
    auto imported = contactRecord(node, QStringLiteral("Imported"));
    imported.outPathLen = 0;
    // A default QByteArray is null as well as empty, yet it has to be stored as a blob of length
    // zero and not as NULL.
    imported.outPath = QByteArray();
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, imported));
    const auto row = *await(database->getDiscoveredContact(node));
    EXPECT_EQ(row.outPathLen, 0);
    EXPECT_TRUE(row.outPath.isEmpty());
    // Asks SQLite for the stored type, since an empty value read back could not tell a blob from
    // NULL.
    EXPECT_EQ(await(DatabaseTestSeam::customSelect(
                        *database, QStringLiteral("SELECT typeof(out_path) AS t FROM discovered_contacts")))
                  .value(0, QStringLiteral("t")),
              SqlValue(QStringLiteral("blob")));
}

TEST_F(DiscoveredContactsTest, PrefixLookupOfRepeatersOnly) {
    // Both keys are 3 + 29 = 32 bytes long and share their first three, so the prefix alone cannot
    // tell them apart.
    const QByteArray chatUser = QByteArray::fromHex("aabbcc") + QByteArray(29, '\x01');
    const QByteArray room = QByteArray::fromHex("aabbcc") + QByteArray(29, '\x02');
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt,
                                            contactRecord(chatUser, QStringLiteral("chat"), 1)));
    await(
        database->upsertDiscoveredContact(std::nullopt, std::nullopt, contactRecord(room, QStringLiteral("room"), 3)));
    // The second argument limits the lookup to type 2. The rows so far have types 1 and 3, so
    // nothing is found despite the matching prefix.
    EXPECT_EQ(await(database->getDiscoveredContactByPubKeyPrefix(QByteArray::fromHex("aabbcc"), 2)), std::nullopt);
    await(database->upsertDiscoveredContact(
        std::nullopt, std::nullopt,
        contactRecord(QByteArray::fromHex("aabbcc") + QByteArray(29, '\x03'), QStringLiteral("repeater"), 2)));
    EXPECT_EQ(await(database->getDiscoveredContactByPubKeyPrefix(QByteArray::fromHex("aabbcc"), 2))->advName,
              QStringLiteral("repeater"));
    // Without a type all three rows match, and the chat entry, which was added first, is the one
    // expected.
    EXPECT_EQ(await(database->getDiscoveredContactByPubKeyPrefix(QByteArray::fromHex("aabbcc")))->advName,
              QStringLiteral("chat"));
}

TEST_F(DiscoveredContactsTest, DeletesLeaveContactsAlone) {
    // The same key goes into both tables, so a delete that reached too far would show up in the
    // contact count at the end.
    await(database->upsertContact(contactRecord(node, QStringLiteral("Node"))));
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, contactRecord(node, QStringLiteral("Node"))));
    const QByteArray other = publicKey('\xd2');
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, contactRecord(other, QStringLiteral("Other"))));

    auto watch = database->watchDiscoveredContact(other);
    QList<std::optional<DiscoveredContact>> seen;
    QObject context;
    watch->listen(&context, [&](const std::optional<DiscoveredContact> &row) { seen.append(row); });
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(seen[0].has_value());
    await(database->deleteDiscoveredContactById(seen[0]->id));
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    // The watch reports the loss of its row as an empty optional instead of falling silent.
    EXPECT_EQ(seen[1], std::nullopt);

    await(database->deleteAllDiscoveredContacts());
    EXPECT_TRUE(await(database->getDiscoveredContacts()).isEmpty());
    EXPECT_EQ(await(database->getContacts()).size(), 1);
}
