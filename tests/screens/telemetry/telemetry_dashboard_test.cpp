/*
 * Checks how raw telemetry bytes become readings, how wide a tile is for a given dashboard width,
 * and how the sensors dashboard fetches, stores, orders and reports telemetry. The first tests are
 * plain conversions with tables of expected values. The others run the real screen state against a
 * fake radio and a real store: a test puts sensors in both, opens the dashboard, acts on the tab
 * and waits for it to settle. The fixture listens to the frames going each way, so a test can
 * compare what was requested, in which order and how many at once, with what the cards show.
 */
#include "../remote/remote_fixture.h"

#include "database/rows/telemetry_contact.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "navigation/stand_in_screen_state.h"
#include "screens/telemetry/telemetry_reading.h"
#include "screens/telemetry/telemetry_screen_state.h"
#include "screens/telemetry/telemetry_tile_layout.h"
#include "telemetry/cayenne_lpp.h"
#include "widgets/keyed_row_list_model.h"

#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {

// Goes through the real parser, so a wrong result may come from the decoding as well as from the
// formatting. An empty string gives no bytes and so no readings.
std::vector<TelemetryReading> readingsOf(const char *hex) {
    return TelemetryReading::fromTelemetry(CayenneLpp::parse(QByteArray::fromHex(hex)));
}

// label|value|secondary of each reading, channel first.
QStringList texts(const std::vector<TelemetryReading> &readings) {
    QStringList result;
    // A reading without a second text prints "-", which keeps an absent text apart from an empty
    // one. The last three texts are filled in by one call, so a percent sign inside a value is not
    // taken for a placeholder.
    for (const TelemetryReading &reading : readings)
        result << QStringLiteral("%1 %2|%3|%4")
                      .arg(reading.channel)
                      .arg(reading.label, reading.value, reading.secondary.value_or(QStringLiteral("-")));
    return result;
}

TEST(TelemetryReadingTest, EachKindHasItsLabelValueAndSecondText) {
    // The hex is one encoded reading: a channel byte, a type byte, then the value with its high
    // byte first. "016700d7" is channel 1, type 0x67 and 0x00D7 = 215 tenths, so 21.5 °C. Signed
    // values count too: 0xFF9C is -100 hundredths, shown as -1.0. In the last row 0x0625F7 =
    // 402935 becomes 40.2935, and the altitude in the final three bytes is not shown.
    struct Case {
        const char *hex;
        QStringList expected;
    };
    // The same voltage type reads as a battery on channel 1 and as a plain voltage on channel 2.
    // The battery's percentage runs from 3.00 V at 0 % to 4.20 V at 100 % and drops its fraction:
    // 3.75 V is 750 of 1200 mV, 62.5 %, shown as 62 %.
    const Case cases[] = {
        {"017401a4", {QStringLiteral("1 Battery|100%|4.20v")}},
        {"0174012c", {QStringLiteral("1 Battery|0%|3.00v")}},
        {"01740168", {QStringLiteral("1 Battery|50%|3.60v")}},
        {"01740177", {QStringLiteral("1 Battery|62%|3.75v")}},
        // 4.02 V counts as 4020 mV: 85 %, not 84 %.
        {"01740192", {QStringLiteral("1 Battery|85%|4.02v")}},
        {"02740168", {QStringLiteral("2 Voltage|3.60v|-")}},
        {"016700d7", {QStringLiteral("1 Temperature|21.5°C|71°F")}},
        {"016800", {QStringLiteral("1 Relative Humidity|0.0%|-")}},
        {"01732797", {QStringLiteral("1 Barometric Pressure|1013.5|hPa")}},
        {"016501f4", {QStringLiteral("1 Luminosity|500|lux")}},
        {"017504d2", {QStringLiteral("1 Current|1.234A|-")}},
        {"01800064", {QStringLiteral("1 Power|100W|-")}},
        {"018300000bb8", {QStringLiteral("1 Energy|3.0|kWh")}},
        {"017832", {QStringLiteral("1 Percentage|50%|-")}},
        {"017d0190", {QStringLiteral("1 Concentration|400|-")}},
        {"0182000003e8", {QStringLiteral("1 Distance|1.0m|3ft")}},
        {"01790064", {QStringLiteral("1 Altitude|100m|328ft")}},
        {"0184005a", {QStringLiteral("1 Direction|90°|-")}},
        {"0176000001b3", {QStringLiteral("1 Frequency|435|Hz")}},
        {"016601", {QStringLiteral("1 Presence|1|-")}},
        {"018e01", {QStringLiteral("1 Switch|1|-")}},
        {"010001", {QStringLiteral("1 Digital Input|1|-")}},
        {"010100", {QStringLiteral("1 Digital Output|0|-")}},
        {"0102007d", {QStringLiteral("1 Analog Input|1.25|-")}},
        {"0103ff9c", {QStringLiteral("1 Analog Output|-1.0|-")}},
        {"016400000007", {QStringLiteral("1 Generic Sensor|7|-")}},
        {"01856553f100", {QStringLiteral("1 Unix Time|1700000000|-")}},
        {"01880625f7fb5d3f000064", {QStringLiteral("1 Position|40.2935, -30.3809|-")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(texts(readingsOf(c.hex)), c.expected);
    }
}

TEST(TelemetryReadingTest, ChannelsAscendAndKindsKeepTheirOrderWithTheFirstReadingOfAKind) {
    // Channel 3 before channel 1 in the data; humidity before temperature;
    // a second temperature on channel 1.
    const auto readings = readingsOf("03740168016880016700d7016700c8017401a4");
    // The second temperature, 0x00C8 or 20.0 °C, is missing here because the first of its kind on
    // a channel wins. Within channel 1 the battery leads although its bytes come last.
    EXPECT_EQ(texts(readings),
              (QStringList{QStringLiteral("1 Battery|100%|4.20v"), QStringLiteral("1 Temperature|21.5°C|71°F"),
                           QStringLiteral("1 Relative Humidity|64.0%|-"), QStringLiteral("3 Voltage|3.60v|-")}));
    EXPECT_EQ(readings[0].icon, QStringLiteral("battery_full"));
    EXPECT_EQ(readings[0].colour, QColor(0x4C, 0xAF, 0x50));
    // The icon follows the computed percentage, here 50 %, and not the raw voltage.
    EXPECT_EQ(readingsOf("01740168")[0].icon, QStringLiteral("battery_4_bar"));
    EXPECT_EQ(readingsOf("0174012c")[0].icon, QStringLiteral("battery_0_bar"));
    EXPECT_TRUE(readingsOf("").empty());
}

TEST(TelemetryTileLayoutTest, ColumnsOfAboutAHundredPixels) {
    struct Case {
        double width;
        int columns;
        double tileWidth;
    };
    // Tiles stand 4 pixels apart: 416 less three gaps is 404, a quarter of which is 101. The step
    // from three to four columns falls between 395 and 396. A narrow 150 still gets two columns,
    // 2000 stops at eight, and a zero width gives a tile of zero and not a negative one.
    const Case cases[] = {{416, 4, 101}, {150, 2, 73}, {395, 3, 129}, {396, 4, 96}, {2000, 8, 246.5}, {0, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const TelemetryTileLayout layout = TelemetryTileLayout::forWidth(c.width);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_DOUBLE_EQ(layout.tileWidth, c.tileWidth);
    }
}

// The dashboard against the fake radio: contacts with scripted telemetry
// answers, the dashboard's rows in the store.
class DashboardTest : public RemoteTest {
protected:
    // Each sensor's key is one byte repeated 32 times, so sensor 2 is 0x12 throughout and keys are
    // easy to tell apart in a failure. The tab names its cards by the hex form and the store uses
    // the bytes.
    static QByteArray keyOf(int i) { return QByteArray(32, char(0x10 + i)); }
    static QString hexOf(int i) { return QString::fromLatin1(keyOf(i).toHex()); }

    void SetUp() override {
        RemoteTest::SetUp();
        // The limits go onto the connection the base SetUp provides, so they must follow it. They
        // are short so that a test with a silent node reaches its failure quickly.
        RequestTimeouts timeouts;
        timeouts.radioDefault = std::chrono::milliseconds(300);
        timeouts.telemetryMargin = std::chrono::milliseconds(150);
        connection->setRequestTimeouts(timeouts);
        QObject::connect(&radio, &FakeRadio::frameReceived, &radio, [this](const QByteArray &frame) {
            if (frame.isEmpty() || uint8_t(frame.at(0)) != 39) return;
            // The requested contact's 32-byte key starts at the fifth byte of the frame.
            fetchedKeys << frame.mid(4, 32);
            // The peak is taken at each request, so even a brief overlap of two fetches is kept. A
            // silent node's request never counts back down, so the peak only means something where
            // every node answers, as in the refresh-all test.
            maxOutstanding = std::max(maxOutstanding, ++outstanding);
        });
        QObject::connect(&radio, &FakeRadio::frameSent, &radio, [this](const QByteArray &frame) {
            // A telemetry answer, or the error that takes the sent response's place.
            if (!frame.isEmpty() && (uint8_t(frame.at(0)) == 139 || uint8_t(frame.at(0)) == 1)) --outstanding;
        });
    }

    // Sensors 0..count-1 in the store, on the dashboard in that order, each
    // answering with its own battery voltage.
    void addSensors(int count) {
        QList<QByteArray> keys;
        for (int i = 0; i < count; ++i) {
            ContactResponse contact;
            contact.publicKey = keyOf(i);
            contact.type = 4;
            // With this path length the card's subtitle ends in "Flood", which the tests below
            // rely on.
            contact.outPathLen = 0xFF;
            contact.outPath = QByteArray(64, '\0');
            contact.advName = QStringLiteral("Sensor %1").arg(i);
            await(database->upsertContact(contact));
            FakeRemoteNode node;
            // 0x0168 is 360 hundredths of a volt, so sensor 2 sends 362, or 3.62 V. That is 620 of
            // 1200 mV above empty, 51.7 %, shown as 51 %. The two bytes are appended high byte
            // first, behind channel 1 and the voltage type.
            const int centivolts = 0x0168 + i;
            node.telemetry = QByteArray::fromHex("0174") + char(centivolts >> 8) + char(centivolts & 0xff);
            radio.state().remoteNodes.insert(keyOf(i), node);
            keys << keyOf(i);
        }
        await(database->addTelemetryContacts(keys));
    }

    SensorsTabState &openDashboard() {
        // The returned tab belongs to the screen, so the reference must not be used once the
        // screen has closed.
        Navigator::instance().open<TelemetryScreenState>({});
        screen = navigator.top<TelemetryScreenState>();
        EXPECT_TRUE(screen);
        return *screen->sensorsTab();
    }

    bool settled(SensorsTabState &tab) {
        // All three conditions are needed: the tab must have no work running, no card being
        // fetched and none waiting. The result is false if that does not happen in time, so
        // callers assert it.
        return runUntil([&] { return tab.isIdle() && !tab.fetching() && tab.queue().isEmpty(); });
    }

    QVariant cardValue(SensorsTabState &tab, int row, const char *role) const {
        return tab.cardModel()->value(row, role);
    }

    // The dashboard's keys in their stored order.
    QStringList storedOrder() {
        // Reads the dashboard's own rows, not the cards, so a row whose contact has been deleted
        // is still listed. The id settles the order of rows with equal positions.
        const auto rows = await(database->run([](SqlSession &s) {
            return selectRows<TelemetryContact>(s, QStringLiteral("ORDER BY \"sort_order\", \"id\""), {});
        }));
        QStringList keys;
        for (const TelemetryContact &row : rows)
            keys << row.contactPublicKey;
        return keys;
    }

    // Empty until an answer for that sensor has been saved, which is how tests tell a fetched
    // sensor from one left alone.
    std::optional<ContactTelemetryData> stored(int i) { return await(database->getContactTelemetry(keyOf(i))); }

    // One entry per request in the order the radio got them; a sensor fetched twice appears twice.
    QList<QByteArray> fetchedKeys;
    int outstanding = 0;
    int maxOutstanding = 0;
    QPointer<TelemetryScreenState> screen;
};

TEST_F(DashboardTest, RefreshAllFetchesEveryCardOneAtATimeInDisplayOrder) {
    addSensors(5);
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 5; }));
    EXPECT_EQ(tab.headerText(), QStringLiteral("5 Sensors"));
    EXPECT_EQ(cardValue(tab, 0, "subtitle").toString(), QStringLiteral("No Telemetry • Flood"));
    EXPECT_TRUE(tab.isRefreshAllEnabled());
    // No events run between this call and the checks below, so the loading and queued marks must
    // be set before it returns.
    tab.refreshAllTelemetry();
    // The first card is fetched and the others wait.
    EXPECT_TRUE(cardValue(tab, 0, "loading").toBool());
    EXPECT_FALSE(cardValue(tab, 0, "queued").toBool());
    for (int row = 1; row < 5; ++row) {
        EXPECT_TRUE(cardValue(tab, row, "queued").toBool()) << row;
        EXPECT_FALSE(cardValue(tab, row, "loading").toBool()) << row;
    }
    EXPECT_FALSE(tab.isRefreshAllEnabled());
    // A busy key is not queued again.
    tab.refreshTelemetry(hexOf(3));
    EXPECT_EQ(tab.queue().count(hexOf(3)), 1);
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(fetchedKeys, (QList<QByteArray>{keyOf(0), keyOf(1), keyOf(2), keyOf(3), keyOf(4)}));
    EXPECT_EQ(maxOutstanding, 1);
    // Each answer is stored and shown on its card.
    ASSERT_TRUE(runUntil([&] { return !cardValue(tab, 4, "groups").toList().isEmpty(); }));
    // Sensor 2 stands for the rest, as each sensor's voltage is its own: a value shown on the
    // wrong card would not read 51 % and 3.62v.
    const QVariantList groups = cardValue(tab, 2, "groups").toList();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].toMap()[QStringLiteral("heading")].toString(), QStringLiteral(""));
    const QVariantMap battery = groups[0].toMap()[QStringLiteral("readings")].toList()[0].toMap();
    EXPECT_EQ(battery[QStringLiteral("value")].toString(), QStringLiteral("51%"));
    EXPECT_EQ(battery[QStringLiteral("secondary")].toString(), QStringLiteral("3.62v"));
    EXPECT_TRUE(cardValue(tab, 2, "subtitle").toString().endsWith(QStringLiteral(" • Flood")));
    EXPECT_NE(cardValue(tab, 2, "subtitle").toString(), QStringLiteral("No Telemetry • Flood"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(stored(i)) << i;
    EXPECT_TRUE(tab.isRefreshAllEnabled());
}

TEST_F(DashboardTest, AFailureStaysOnItsOwnCardAndTheQueueGoesOn) {
    addSensors(3);
    // The two failures differ: sensor 1 never answers and its fetch has to time out, while sensor
    // 2 fails with a text of its own. Sensor 0 answers normally.
    radio.state().remoteNodes[keyOf(1)].silent.insert(QStringLiteral("telemetry"));
    radio.state().remoteNodes[keyOf(2)].telemetryFails = true;
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 3; }));
    // What is fetched while the second card shows its failure.
    QStringList fetchedWithError;
    QObject::connect(&tab, &SensorsTabState::changed, &tab, [&] {
        // Sampled at every change, because once the queue has run out nothing is being fetched and
        // the overlap could no longer be seen.
        if (tab.error(hexOf(1)) && tab.fetching()) fetchedWithError << *tab.fetching();
    });
    tab.refreshAllTelemetry();
    ASSERT_TRUE(settled(tab));
    EXPECT_EQ(*tab.error(hexOf(1)),
              QStringLiteral("You might not have permission, or this contact may be unreachable."));
    EXPECT_TRUE(fetchedWithError.contains(hexOf(2)));
    EXPECT_FALSE(tab.error(hexOf(0)));
    EXPECT_EQ(tab.error(hexOf(2)), QStringLiteral("error"));
    EXPECT_EQ(cardValue(tab, 1, "error").toString(),
              QStringLiteral("You might not have permission, or this contact may be unreachable."));
    EXPECT_EQ(cardValue(tab, 0, "error").toString(), QStringLiteral(""));
    // A failed fetch is told on its card alone, unlike a lost link, which gives a message bar.
    EXPECT_TRUE(presenter.messageBars.empty());
    // Dismissed, the error goes; a new fetch clears it too.
    tab.dismissError(hexOf(1));
    EXPECT_EQ(cardValue(tab, 1, "error").toString(), QStringLiteral(""));
    radio.state().remoteNodes[keyOf(2)].telemetryFails = false;
    // The old error must go as soon as the new fetch is asked for, before any answer, so it is
    // checked both here and after the tab has settled.
    tab.refreshTelemetry(hexOf(2));
    EXPECT_FALSE(tab.error(hexOf(2)));
    ASSERT_TRUE(settled(tab));
    EXPECT_FALSE(tab.error(hexOf(2)));
    EXPECT_TRUE(stored(2));
}

TEST_F(DashboardTest, ALostLinkEndsThePassWithOneMessage) {
    addSensors(3);
    // Sensor 0 stays silent so that its fetch is still open when the link drops.
    radio.state().remoteNodes[keyOf(0)].silent.insert(QStringLiteral("telemetry"));
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 3; }));
    // Slots run in the order they were connected, so the one from SetUp has already recorded the
    // key and the size is 1 on the first request. The link is passed as a parameter, not captured,
    // because the coroutine outlives the temporary lambda but keeps its own copy of its
    // parameters.
    QObject::connect(&radio, &FakeRadio::frameReceived, &radio, [this](const QByteArray &frame) {
        if (!frame.isEmpty() && uint8_t(frame.at(0)) == 39 && fetchedKeys.size() == 1)
            [](TCPConnection *link) -> QCoro::Task<void> { co_await link->disconnect(); }(connection.get());
    });
    tab.refreshAllTelemetry();
    ASSERT_TRUE(settled(tab));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    // Gives a second message the chance to arrive, so that the count of exactly one means
    // something.
    testing_support::processEvents();
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Device is not connected"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(cardValue(tab, row, "loading").toBool()) << row;
        EXPECT_FALSE(cardValue(tab, row, "queued").toBool()) << row;
    }
    // The two sensors that were waiting were dropped from the queue, not requested.
    EXPECT_EQ(fetchedKeys.size(), 1);
    // Not connected, nothing is queued and the same message shows.
    tab.refreshTelemetry(hexOf(1));
    EXPECT_TRUE(tab.queue().isEmpty());
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2; }));
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("Device is not connected"));
}

TEST_F(DashboardTest, AFetchUnderWayIsStoredAfterTheDashboardCloses) {
    addSensors(2);
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 2; }));
    // Tracks the tab's destruction; the reference itself is dead once the screens are closed.
    QPointer<SensorsTabState> gonePointer = &tab;
    tab.refreshAllTelemetry();
    ASSERT_EQ(tab.fetching(), hexOf(0));
    closeAllScreens();
    ASSERT_TRUE(gone(gonePointer));
    // The tab no longer exists here, so the fetch must finish and save its answer without it.
    ASSERT_TRUE(runUntil([&] { return stored(0).has_value(); }));
    EXPECT_TRUE(presenter.messageBars.empty());
    // Nothing more was taken from the queue.
    testing_support::processEvents();
    EXPECT_EQ(fetchedKeys, QList<QByteArray>{keyOf(0)});
    EXPECT_FALSE(stored(1));
}

TEST_F(DashboardTest, DraggingKeepsTheDropAndStoresTheOrder) {
    addSensors(3);
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 3; }));
    // Dropping a card where it was changes nothing.
    tab.moveCard(1, 1);
    EXPECT_EQ(storedOrder(), (QStringList{hexOf(0), hexOf(1), hexOf(2)}));
    // The target is the card's index after the move: taking 0 out of 0, 1, 2 and putting it at
    // index 2 gives 1, 2, 0.
    tab.moveCard(0, 2);
    // At once, before the store answers.
    EXPECT_EQ(tab.displayedKeys(), (QStringList{hexOf(1), hexOf(2), hexOf(0)}));
    EXPECT_EQ(cardValue(tab, 2, "key").toString(), hexOf(0));
    ASSERT_TRUE(runUntil([&] { return storedOrder() == QStringList{hexOf(1), hexOf(2), hexOf(0)}; }));
    ASSERT_TRUE(runUntil([&] { return tab.isIdle(); }));
    // Checked again after the store has caught up, since its update must not move the card back.
    EXPECT_EQ(tab.displayedKeys(), (QStringList{hexOf(1), hexOf(2), hexOf(0)}));

    // A deleted contact's card goes and leaves the count; its dashboard row stays.
    await(database->deleteContactByPublicKey(keyOf(2)));
    ASSERT_TRUE(runUntil([&] { return tab.count() == 2; }));
    EXPECT_EQ(tab.headerText(), QStringLiteral("2 Sensors"));
    EXPECT_EQ(storedOrder().size(), 3);
    // Removing takes a card off the dashboard.
    tab.removeContact(hexOf(1));
    ASSERT_TRUE(runUntil([&] { return tab.count() == 1; }));
    EXPECT_EQ(tab.displayedKeys(), QStringList{hexOf(0)});
}

TEST_F(DashboardTest, AddingOffersChatsRepeatersAndSensorsNotShownYet) {
    addSensors(1);
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 1; }));
    tab.showAddContactSelector();
    auto *picker = navigator.top<ContactSelectorBottomSheetState>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), QStringLiteral("Select Contact"));
    EXPECT_TRUE(picker->multiSelect());
    QStringList offered;
    for (const QVariant &filter : picker->filters())
        offered << filter.toMap().value(QStringLiteral("type")).toString();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    // The node of the fixture and a sensor already shown, chosen again.
    navigator.closeTop(QVariant::fromValue(QList<Contact>{storedNode(), *await(database->getContact(keyOf(0)))}));
    ASSERT_TRUE(runUntil([&] { return tab.count() == 2; }));
    EXPECT_EQ(tab.displayedKeys(), (QStringList{hexOf(0), QString::fromLatin1(nodeKey.toHex())}));
    EXPECT_EQ(storedOrder().size(), 2);
}

TEST_F(DashboardTest, TheEmptyDashboardAsksForContactsOrForARadio) {
    SensorsTabState &tab = openDashboard();
    ASSERT_TRUE(runUntil([&] { return tab.isIdle(); }));
    EXPECT_EQ(tab.count(), 0);
    EXPECT_EQ(tab.emptyState(), QStringLiteral("noTelemetry"));
    EXPECT_TRUE(tab.canAdd());
    closeAllScreens();
    // With the screens closed, the fixture's database handle is released before the connection and
    // database managers are reset. The next dashboard then opens with no radio and must say so
    // instead of offering to add contacts.
    database.reset();
    ConnectionManager::resetForTesting();
    await(DatabaseManager::resetForTesting());
    SensorsTabState &without = openDashboard();
    EXPECT_EQ(without.emptyState(), QStringLiteral("notConnected"));
    EXPECT_FALSE(without.canAdd());
}

} // namespace
