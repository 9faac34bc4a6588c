/*
 * Checks that the contacts and the discovered contacts tables store the advert part of a radio
 * record alike and can rebuild the record from it. Each case pairs a record as the radio reports
 * it with the fields expected in the database. The record is written to both tables, read back by
 * public key, compared with the stored form and converted back. For this the fixture swaps the
 * process-wide SecretProtector before it opens the database and puts the old one back at the end.
 */
#include "database_fixture.h"
#include "store_records.h"

#include "database/aes_gcm_secret_protector.h"
#include "database/rows/advert_fields.h"

#include <limits>

using testing_support::await;

namespace {

struct AdvertCase {
    const char *name;
    ContactResponse radio;
    AdvertFields stored;
};

// Starts from contactRecord, which also supplies the out path, and overwrites the numbers under
// test. The type 3, the flags and the name are repeated in storedRecord, so change them in both.
ContactResponse radioRecord(const QByteArray &key, uint8_t outPathLen, uint32_t lastAdvert, int32_t advLat,
                            int32_t advLon, uint32_t lastMod) {
    ContactResponse radio = contactRecord(key, QStringLiteral("Ridge"), 3);
    radio.flags = 0x1e;
    radio.outPathLen = outPathLen;
    radio.lastAdvert = lastAdvert;
    radio.advLat = advLat;
    radio.advLon = advLon;
    radio.lastMod = lastMod;
    return radio;
}

// Spells out the expected row by hand instead of converting the radio record, so the conversion
// under test does not supply its own answer. The parameters are 64 bits wide, like the values they
// are compared with.
AdvertFields storedRecord(const QByteArray &key, int64_t outPathLen, int64_t lastAdvert, int64_t advLat, int64_t advLon,
                          int64_t lastMod) {
    return {.publicKey = key,
            .type = 3,
            .flags = 0x1e,
            .outPathLen = outPathLen,
            .outPath = contactRecord(key, {}).outPath,
            .advName = QStringLiteral("Ridge"),
            .lastAdvert = lastAdvert,
            .advLat = advLat,
            .advLon = advLon,
            .lastMod = lastMod};
}

} // namespace

class AdvertFieldsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // Has to be saved before the replacement is set, or TearDown would have nothing to
        // restore.
        previousProtector = SecretProtector::current();
        SecretProtector::setCurrentForTesting(
            std::make_shared<AesGcmSecretProtector>(folder() + QStringLiteral("/secret_key")));
        // Opened last, when the replacement protector is already in force.
        database = openDatabase();
    }
    void TearDown() override {
        // The base class finishes with the replacement still in place, so its clean-up does not
        // run under the process's own protector.
        DatabaseFixture::TearDown();
        // The process's own again: the platform's would reach the session's secret service.
        SecretProtector::setCurrentForTesting(previousProtector);
    }
    Database *database = nullptr;
    std::shared_ptr<SecretProtector> previousProtector;
};

// Both tables keep a radio record's advert the same way, and give the radio
// back the record it reported.
TEST_F(AdvertFieldsTest, BothTablesKeepEveryFieldOfTheRadioRecord) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    const QByteArray routed = publicKey('\x01');
    const QByteArray flood = publicKey('\x02');
    const QByteArray extremes = publicKey('\x03');
    // A path length of 0xFF means no known path and is stored as -1, while its neighbour 0xFE
    // stays 254. The time 0xFFFFFFFF must stay 4294967295; squeezed into a signed 32-bit number it
    // would turn into -1.
    const AdvertCase cases[] = {
        {"routed", radioRecord(routed, 0x42, 1700000000, -33868820, 151209290, 1700000100),
         storedRecord(routed, 0x42, 1700000000, -33868820, 151209290, 1700000100)},
        {"no known path", radioRecord(flood, 0xFF, 1700000000, 51500000, -120000, 1700000100),
         storedRecord(flood, -1, 1700000000, 51500000, -120000, 1700000100)},
        {"widest values", radioRecord(extremes, 0xFE, 0xFFFFFFFF, lowest, highest, 0xFFFFFFFE),
         storedRecord(extremes, 0xFE, 0xFFFFFFFF, lowest, highest, 0xFFFFFFFE)},
    };
    for (const AdvertCase &c : cases) {
        SCOPED_TRACE(c.name);
        await(database->upsertContact(c.radio));
        await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, c.radio));
        const std::optional<Contact> contact = await(database->getContact(c.radio.publicKey));
        const std::optional<DiscoveredContact> discovered = await(database->getDiscoveredContact(c.radio.publicKey));
        // Stops here if either row is missing, because both optionals are dereferenced below.
        ASSERT_TRUE(contact && discovered);
        // The cast limits the comparison to the shared advert fields and leaves out whatever else
        // each row type holds.
        EXPECT_TRUE(static_cast<const AdvertFields &>(*contact) == c.stored) << toString(*contact).toStdString();
        EXPECT_TRUE(static_cast<const AdvertFields &>(*discovered) == c.stored) << toString(*discovered).toStdString();
        // The way back must undo the stored form: in the "no known path" case -1 has to become
        // 0xFF again.
        EXPECT_EQ(contact->toRadioContact(), c.radio);
        EXPECT_EQ(discovered->toRadioContact(), c.radio);
    }
}
