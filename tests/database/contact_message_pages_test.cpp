// One direct conversation as its screen reads it from the store: pages by id
// over both directions, the count, the position of a message, the rows by id
// and the search, each with the listed text types only.
#include "store_query_fixture.h"

#include "database/rows/contact_messages_companion.h"
#include "utils/hex_util.h"

using testing_support::await;

namespace {
const QByteArray own(32, '\x0e');
const QByteArray bo(32, '\x0b');
const QByteArray other(32, '\x0c');
} // namespace

// Bo's conversation, oldest first: in, out, in, ... with every fifth message
// command-line traffic (type 1) and every seventh a signed room post (type 2);
// other conversations in between.
class ContactMessagePagesTest : public StoreQueryTest {
protected:
    void SetUp() override {
        StoreQueryTest::SetUp();
        for (int i = 0; i < 40; ++i) {
            const int64_t type = i % 5 == 4 ? 1 : (i % 7 == 6 ? 2 : 0);
            const int64_t id = add(
                bo, i % 2 == 1,
                QStringLiteral("%1 Message %2").arg(i % 3 == 0 ? QStringLiteral("Été") : QStringLiteral("été")).arg(i),
                type);
            if (type != 1) listed.prepend(id);
            add(other, i % 2 == 0, QStringLiteral("été elsewhere %1").arg(i), 0);
        }
    }

    int64_t add(const QByteArray &peer, bool outgoing, const QString &text, int64_t txtType) {
        const QString peerHex = HexUtil::bytesToHex(peer);
        const QString ownHex = HexUtil::bytesToHex(own);
        auto row = ContactMessagesCompanion::insert(outgoing ? QStringLiteral("delivered") : QStringLiteral("received"),
                                                    outgoing ? peerHex : ownHex, outgoing ? ownHex : peerHex, txtType,
                                                    1000, text, ++now);
        return await(db->run([row](SqlSession &s) { return insertRow(s, row); }));
    }

    static QList<int64_t> ids(const QList<ContactMessage> &rows) {
        QList<int64_t> found;
        for (const ContactMessage &row : rows)
            found.append(row.id);
        return found;
    }

    // Bo's listed messages, newest first.
    QList<int64_t> listed;
};

TEST_F(ContactMessagePagesTest, PagesWalkBothDirectionsNewestFirstWithOneRowBeyond) {
    QList<int64_t> walked;
    std::optional<int64_t> before;
    for (int pages = 0; pages < 10; ++pages) {
        const QList<ContactMessage> page = await(db->getContactMessagesPage(bo, own, before, 10));
        EXPECT_LE(page.size(), 11);
        const QList<int64_t> kept = ids(page).mid(0, 10);
        walked.append(kept);
        if (page.size() <= 10) break;
        EXPECT_EQ(page[10].id, listed.value(int(walked.size())));
        before = kept.last();
    }
    EXPECT_EQ(walked, listed);
    EXPECT_EQ(await(db->countContactMessages(bo, own)), listed.size());
}

TEST_F(ContactMessagePagesTest, PositionsAndRowsByIdCountOnlyListedMessages) {
    struct Case {
        const char *name;
        int64_t id;
        int64_t position;
    };
    const QList<Case> cases{
        {"newest", listed.first(), 0},
        {"tenth", listed[9], 9},
        {"oldest", listed.last(), listed.size() - 1},
        {"command-line traffic", listed.first() + 2, -1},
        {"another conversation", listed.first() + 1, -1},
        {"gone", 100000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(await(db->getContactMessagePosition(bo, own, c.id)), c.position);
        EXPECT_EQ(await(db->getContactMessagesByIds(bo, own, {c.id})).size(), c.position < 0 ? 0 : 1);
    }
}

// Letter case is ignored the Unicode way; pages of matches go newest first.
TEST_F(ContactMessagePagesTest, SearchIgnoresLetterCaseAndPagesItsMatches) {
    QList<int64_t> expected;
    for (const int64_t id : std::as_const(listed)) {
        const ContactMessage row = *await(db->getContactMessageById(id));
        if (row.text_.toLower().contains(QStringLiteral("été message 1"))) expected.append(id);
    }
    ASSERT_GE(expected.size(), 3);
    const QList<ContactMessage> first =
        await(db->searchContactMessages(bo, own, QStringLiteral("ÉTÉ MESSAGE 1"), std::nullopt, 2));
    EXPECT_EQ(ids(first).mid(0, 2), expected.mid(0, 2));
    EXPECT_EQ(first.size(), 3);
    const QList<ContactMessage> rest =
        await(db->searchContactMessages(bo, own, QStringLiteral("été message 1"), first[1].id, 50));
    EXPECT_EQ(ids(rest), expected.mid(2));
    EXPECT_TRUE(await(db->searchContactMessages(bo, own, QStringLiteral("elsewhere"), std::nullopt, 50)).isEmpty());
}
