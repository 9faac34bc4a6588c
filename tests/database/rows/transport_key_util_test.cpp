#include "database/database_fixture.h"
#include "database/rows/transport_key_util.h"
#include "manager/database_manager.h"

using testing_support::await;

namespace {
const QByteArray kPayload = QByteArray::fromHex("11223344556677");

// Header, transport code 1 and transport code 2 (little-endian), an empty path and kPayload.
Packet packet(const char *headerAndCodes) {
    return Packet::fromBytes(QByteArray::fromHex(headerAndCodes) + '\0' + kPayload);
}

QList<int64_t> idsOf(const QList<RegionTransportKey> &regions) {
    QList<int64_t> ids;
    for (const RegionTransportKey &region : regions)
        ids.append(region.id);
    return ids;
}

// The regions are read from the current database, opened in the fixture's temporary folder.
class FindRegionsByPacketTest : public DatabaseFixture {
protected:
    void TearDown() override {
        await(DatabaseManager::resetForTesting());
        DatabaseFixture::TearDown();
    }

    // Opens the database and stores the regions in this order; answers their ids.
    QList<int64_t> store(const QStringList &names) {
        await(DatabaseManager::setCurrentDatabase(radioKey()));
        QList<int64_t> ids;
        for (const QString &name : names) {
            ids.append(await(DatabaseManager::currentDatabase()->upsertRegionTransportKey(
                TransportKeyUtil::getHashtagRegionKey(name), name)));
        }
        return ids;
    }
};
} // namespace

// Transport codes computed in Python: for each region key,
//   d = hmac.new(key, bytes([payload_type]) + payload, hashlib.sha256).digest(); d[0] + 256 * d[1]
// over the payload 11223344556677 as a group text (type 5): #nz 0x0917, #au 0xf2b1, #de 0x0af3,
// #r35632 0x0000 and #r185577 0xffff (both found by search); #nz over the same payload as a text
// message (type 2) gives 0xfd10.
TEST_F(FindRegionsByPacketTest, MatchesTheFirstTransportCodeInStoredOrder) {
    const QList<int64_t> ids =
        store({QStringLiteral("#nz"), QStringLiteral("#au"), QStringLiteral("#r35632"), QStringLiteral("#r185577"),
               QStringLiteral("#nz2"), QStringLiteral("#de"), QStringLiteral("nz")});
    const int64_t nz = ids[0], au = ids[1], zero = ids[2], full = ids[3], nzAgain = ids[6];
    const struct {
        const char *name;
        const char *headerAndCodes;
        QList<int64_t> ids;
    } cases[] = {
        {"transport flood; a region stored twice matches twice", "14 1709 0000", {nz, nzAgain}},
        {"transport direct", "17 b1f2 1709", {au}},
        {"the second code takes no part", "14 0000 1709", {}},
        {"a computed 0 matches 1", "14 0100 0000", {zero}},
        {"a computed 0xffff matches 0xfffe", "14 feff 0000", {full}},
        {"the payload type is part of the message", "14 10fd 0000", {}},
        {"payload type 2", "08 10fd 0000", {nz, nzAgain}},
        {"no region", "14 3412 0000", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idsOf(await(TransportKeyUtil::findRegionsByPacket(DatabaseManager::currentDatabase(),
                                                                    packet(c.headerAndCodes)))),
                  c.ids)
            << c.name;
}

TEST_F(FindRegionsByPacketTest, NothingMatchesWithoutCodesKeysOrDatabase) {
    // No database open yet.
    EXPECT_TRUE(await(TransportKeyUtil::findRegionsByPacket(DatabaseManager::currentDatabase(), packet("14 1709 0000")))
                    .isEmpty());
    store({});
    EXPECT_TRUE(await(TransportKeyUtil::findRegionsByPacket(DatabaseManager::currentDatabase(), packet("14 1709 0000")))
                    .isEmpty());
    store({QStringLiteral("#nz")});
    // Flood and direct routes carry no transport codes.
    for (const char *raw : {"1500", "1600"}) {
        EXPECT_TRUE(await(TransportKeyUtil::findRegionsByPacket(DatabaseManager::currentDatabase(),
                                                                Packet::fromBytes(QByteArray::fromHex(raw) + kPayload)))
                        .isEmpty())
            << raw;
    }
    // A database that can no longer be read.
    await(DatabaseManager::currentDatabase()->close());
    EXPECT_TRUE(await(TransportKeyUtil::findRegionsByPacket(DatabaseManager::currentDatabase(), packet("14 1709 0000")))
                    .isEmpty());
}
