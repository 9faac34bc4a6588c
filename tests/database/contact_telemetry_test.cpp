#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "store_records.h"

#include "utils/hex_util.h"
#include "utils/time_util.h"

using testing_support::await;
using testing_support::runUntil;

class ContactTelemetryTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        TimeUtil::setClockForTesting([this] { return now; });
        database = openDatabase();
        dashboard = database->watchTelemetryContactPublicKeys();
        dashboard->listen(&context, [this](const QStringList &keys) { shown = keys; });
    }
    void TearDown() override {
        dashboard.reset();
        DatabaseFixture::TearDown();
        TimeUtil::setClockForTesting({});
    }
    QStringList currentDashboard() {
        testing_support::processEvents();
        await(database->run([](SqlSession &) { return 0; }));
        testing_support::processEvents();
        await(database->run([](SqlSession &) { return 0; }));
        return shown;
    }
    QList<std::pair<QString, int64_t>> positions() {
        QList<std::pair<QString, int64_t>> result;
        const SqlResult rows = await(DatabaseTestSeam::customSelect(
            *database, QStringLiteral("SELECT contact_public_key, sort_order FROM telemetry_contacts ORDER BY id")));
        for (int i = 0; i < rows.size(); ++i)
            result.append({std::get<QString>(rows.row(i)[0]).left(2), std::get<int64_t>(rows.row(i)[1])});
        return result;
    }

    int64_t now = 1000;
    Database *database = nullptr;
    QObject context;
    std::unique_ptr<WatchedQuery<QStringList>> dashboard;
    QStringList shown;
    const QByteArray a = publicKey('\xaa');
    const QByteArray b = publicKey('\xbb');
    const QByteArray c = publicKey('\xcc');
};

TEST_F(ContactTelemetryTest, StoredAnswerIsReplacedInPlace) {
    auto watch = database->watchContactTelemetry();
    QHash<QString, ContactTelemetryData> map{{QStringLiteral("x"), {}}};
    watch->listen(&context, [&](const QHash<QString, ContactTelemetryData> &m) { map = m; });
    ASSERT_TRUE(runUntil([&] { return map.isEmpty(); }));

    EXPECT_EQ(await(database->getContactTelemetry(a)), std::nullopt);
    await(database->saveContactTelemetry(a, QByteArray::fromHex("016700f0")));
    const auto first = *await(database->getContactTelemetry(a));
    now = 2000;
    await(database->saveContactTelemetry(a, QByteArray::fromHex("0268aa")));
    const auto second = *await(database->getContactTelemetry(a));
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.lppSensorData, QByteArray::fromHex("0268aa"));
    EXPECT_EQ(second.fetchedAt, 2000);
    ASSERT_TRUE(runUntil([&] { return map.value(HexUtil::bytesToHex(a)).fetchedAt == 2000; }));
    EXPECT_EQ(map.size(), 1);
}

TEST_F(ContactTelemetryTest, DashboardPositionsGrowAndKeepTheirGaps) {
    await(database->addTelemetryContacts({a}));
    await(database->addTelemetryContacts({a, b}));
    EXPECT_EQ(positions(), (QList<std::pair<QString, int64_t>>{{QStringLiteral("aa"), 0}, {QStringLiteral("bb"), 2}}));
    now = 5000;
    await(database->addTelemetryContacts({c}));
    await(database->removeTelemetryContact(b));
    await(database->addTelemetryContacts({b}));
    EXPECT_EQ(positions(), (QList<std::pair<QString, int64_t>>{
                               {QStringLiteral("aa"), 0}, {QStringLiteral("cc"), 3}, {QStringLiteral("bb"), 4}}));
    EXPECT_EQ(await(DatabaseTestSeam::customSelect(
                        *database, QStringLiteral("SELECT added_at FROM telemetry_contacts WHERE sort_order = 0")))
                  .value(0, QStringLiteral("added_at")),
              SqlValue(int64_t(1000)));
}

TEST_F(ContactTelemetryTest, ThreeKeysAddedTogetherShareTheirTime) {
    await(database->addTelemetryContacts({a, b, c}));
    EXPECT_EQ(positions(), (QList<std::pair<QString, int64_t>>{
                               {QStringLiteral("aa"), 0}, {QStringLiteral("bb"), 1}, {QStringLiteral("cc"), 2}}));
    EXPECT_EQ(await(DatabaseTestSeam::customSelect(
                        *database, QStringLiteral("SELECT COUNT(DISTINCT added_at) AS n FROM telemetry_contacts")))
                  .value(0, QStringLiteral("n")),
              SqlValue(int64_t(1)));
}

TEST_F(ContactTelemetryTest, ReorderRenumbersTheListedKeys) {
    await(database->addTelemetryContacts({a, b, c}));
    const QString ha = HexUtil::bytesToHex(a), hb = HexUtil::bytesToHex(b), hc = HexUtil::bytesToHex(c);
    EXPECT_EQ(currentDashboard(), (QStringList{ha, hb, hc}));
    await(database->updateTelemetryContactsOrder({hc, ha, hb, HexUtil::bytesToHex(publicKey('\x01'))}));
    EXPECT_EQ(currentDashboard(), (QStringList{hc, ha, hb}));
    EXPECT_EQ(positions(), (QList<std::pair<QString, int64_t>>{
                               {QStringLiteral("aa"), 1}, {QStringLiteral("bb"), 2}, {QStringLiteral("cc"), 0}}));
}
