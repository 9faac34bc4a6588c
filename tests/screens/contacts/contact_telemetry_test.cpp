// The telemetry screen's cards and its state against the fake radio.
#include "contact_fixture.h"

#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/contacts/telemetry_card.h"
#include "telemetry/cayenne_lpp.h"
#include "widgets/keyed_row_list_model.h"

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;
using FakeRadioFrames::error;
using FakeRadioFrames::sent;
using FakeRadioFrames::telemetryResponse;

namespace {
// Sensor data: channel, type, value (big-endian).
const QByteArray battery370 = QByteArray::fromHex("01740172");
// Channel 1, type 0x88, then three values of three bytes: 0x07a508 is 501,000 ten-thousandths of a
// degree, 0x014c08 is 85,000 of them, and 0x0004e2 is 1,250 hundredths of a metre.
const QByteArray gpsData = QByteArray::fromHex("0188"
                                               "07a508"
                                               "014c08"
                                               "0004e2"); // 50.1, 8.5, 12.5 m

// Runs the real parser as well, so the card tests start from bytes as a node sends them and cover
// both steps.
std::vector<TelemetryCard> cardsOf(const char *hex, int channel) {
    return TelemetryCard::forChannel(CayenneLpp::parse(QByteArray::fromHex(hex)), channel);
}

// `labels` and `values` are parallel lists in the order the cards are expected, so a row checks
// the order along with the texts.
struct CardCase {
    const char *name;
    const char *lpp;
    int channel;
    QStringList labels;
    QStringList values;
};
} // namespace

TEST(TelemetryCardTest, CardsInTypeOrderWithTheirTexts) {
    // Cards follow an order of types and not that of the bytes: pressure comes first in its data
    // but last on screen. Power adds the product of voltage and current only when it differs: 3.70
    // V times 0.100 A is 0.370 W beside a reported 1 W, while 4.00 V times 0.250 A is exactly 1 W
    // and adds nothing. Voltage is shown as a battery on channel 1 and as plain voltage on channel
    // 2.
    const CardCase cases[] = {
        {"battery 3.7 V", "01740172", 1, {QStringLiteral("Battery")}, {QStringLiteral("58% / 3.70v")}},
        {"battery 3.0 V", "0174012c", 1, {QStringLiteral("Battery")}, {QStringLiteral("0% / 3.00v")}},
        {"battery 4.25 V", "017401a9", 1, {QStringLiteral("Battery")}, {QStringLiteral("100% / 4.25v")}},
        {"voltage off the own channel", "02740172", 2, {QStringLiteral("Voltage")}, {QStringLiteral("3.70v")}},
        {"power beside a different product",
         "0180000101750064"
         "01740172",
         1,
         {QStringLiteral("Battery"), QStringLiteral("Current"), QStringLiteral("Power")},
         {QStringLiteral("58% / 3.70v"), QStringLiteral("0.100A"), QStringLiteral("1W (0.370W)")}},
        {"power equal to the product",
         "02740190027500fa02800001",
         2,
         {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Power")},
         {QStringLiteral("4.00v"), QStringLiteral("0.250A"), QStringLiteral("1W")}},
        {"temperature, humidity, pressure",
         "0373272c03670000"
         "0368"
         "7b",
         3,
         {QStringLiteral("Temperature"), QStringLiteral("Relative Humidity"), QStringLiteral("Barometric Pressure")},
         {QStringLiteral("0.0°C / 32°F"), QStringLiteral("61.5%"), QStringLiteral("1002.8hPa")}},
        {"two readings of one type show the first",
         "04650064"
         "046500c8",
         4,
         {QStringLiteral("Luminosity")},
         {QStringLiteral("100 lux")}},
        {"distance, altitude, switch",
         "0579fffb058e01"
         "0582000004d2",
         5,
         {QStringLiteral("Distance"), QStringLiteral("Switch"), QStringLiteral("Altitude")},
         {QStringLiteral("1.234m / 4ft"), QStringLiteral("1"), QStringLiteral("-5m / -16ft")}},
        {"position with altitude",
         "0188"
         "07a508"
         "014c08"
         "0004e2",
         1,
         {QStringLiteral("Position")},
         {QStringLiteral("50.1, 8.5\nAltitude: 12.5m")}},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList labels, values;
        for (const TelemetryCard &card : cardsOf(c.lpp, c.channel)) {
            labels.append(card.label);
            values.append(card.value);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(values, c.values);
    }
}

TEST(TelemetryCardTest, BatteryGaugeChannelOrderAndPositionMap) {
    // The gauge runs evenly from 3.0 V to 4.2 V and is held at 0 and 100 beyond them. 3.7 V is 0.7
    // of 1.2, or 58.3, shown as 58. The result is rounded, not cut: 3.0119 V is 0.99 and gives 1,
    // and 4.1996 V is 99.97 and gives 100.
    const std::pair<double, int> percentages[] = {{2.9, 0},    {3.0, 0},    {3.001, 0},  {3.012, 1},
                                                  {3.7, 58},   {4.02, 85},  {4.19, 99},  {4.2, 100},
                                                  {4.25, 100}, {2.9999, 0}, {3.0119, 1}, {4.1996, 100}};
    for (const auto &[volts, percentage] : percentages)
        EXPECT_EQ(TelemetryCard::batteryPercentage(volts), percentage) << volts;
    // The pairs 90 and 89, and 15 and 14, sit on either side of a step, so a comparison that is
    // off by one shows up here.
    const std::pair<int, const char *> icons[] = {{100, "battery_full"}, {90, "battery_full"},  {89, "battery_6_bar"},
                                                  {60, "battery_5_bar"}, {50, "battery_4_bar"}, {30, "battery_3_bar"},
                                                  {20, "battery_2_bar"}, {15, "battery_1_bar"}, {14, "battery_0_bar"}};
    for (const auto &[percentage, icon] : icons)
        EXPECT_EQ(TelemetryCard::batteryIcon(percentage), QString::fromLatin1(icon)) << percentage;

    // The data holds channels 5, 1 and 3 in that order.
    EXPECT_EQ(TelemetryCard::sortedChannels(CayenneLpp::parse(QByteArray::fromHex("056701000167010003670100"))),
              std::vector<int>({1, 3, 5}));

    // The altitude here is zero, which leaves the altitude line out of the text.
    const std::vector<TelemetryCard> placed = cardsOf("0188"
                                                      "07a508"
                                                      "014c08"
                                                      "000000",
                                                      1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(placed[0].hasMap);
    EXPECT_EQ(placed[0].value, QStringLiteral("50.1, 8.5"));
    EXPECT_EQ(placed[0].copyText, QStringLiteral("50.1, 8.5"));
    // A latitude of zero is enough to withhold the map, even with a real longitude. The text is
    // still shown.
    const std::vector<TelemetryCard> onEquator = cardsOf("0188"
                                                         "000000"
                                                         "014c08"
                                                         "000000",
                                                         1);
    ASSERT_EQ(onEquator.size(), 1u);
    EXPECT_FALSE(onEquator[0].hasMap);
    EXPECT_EQ(onEquator[0].value, QStringLiteral("0.0, 8.5"));
}

// Command 39 asks for telemetry. Each test picks how the radio treats it with one of the helpers,
// then opens the screen, whose first load may already send a request. The handler and any stored
// readings must therefore be in place before open().
class ContactTelemetryTest : public ContactFixture {
protected:
    void SetUp() override {
        ContactFixture::SetUp();
        addContacts({radioContact('\x44', 4, QStringLiteral("Weather"))});
    }

    // Answers telemetry requests with `lpp` from the contact over the mesh,
    // or from the radio itself; or refuses them.
    void answerTelemetry(const QByteArray &lpp, bool fromRadio = false) {
        // The readings are captured by value, because the handler runs long after this call has
        // returned.
        radio.setHandler(39, [this, lpp, fromRadio](const QByteArray &) {
            // A request over the mesh is first confirmed as sent and answered later. The radio's
            // own readings come without that step.
            if (!fromRadio) radio.send(sent(0, 1, 0));
            // A response names its sender by the first six bytes of the key, which must match the
            // contact or the radio itself.
            radio.send(telemetryResponse(fromRadio ? radio.state().publicKey.left(6) : QByteArray(6, '\x44'), lpp));
        });
    }
    void refuseTelemetry() {
        // An error ends the request at once, so tests that need many failures do not have to sit
        // through time-outs.
        radio.setHandler(39, [this](const QByteArray &) { radio.send(error(1)); });
    }
    // The node takes the request and never answers.
    void silentNode() {
        radio.setHandler(39, [this](const QByteArray &) { radio.send(sent(0, 1, 0)); });
    }

    ContactTelemetryScreenState &open(bool self = false) {
        state = std::make_unique<ContactTelemetryScreenState>(ContactTelemetryScreenState::Args{
            .publicKey = self ? radio.state().publicKey : QByteArray(32, '\x44'), .isSelf = self});
        // Shortens the wait between automatic requests so that ten attempts pass quickly. The text
        // on screen goes on saying 10 seconds.
        state->setAutoUpdateInterval(20ms);
        return *state;
    }
    bool settle() {
        // The first load, a running request and the remaining background work are reported
        // separately, and a test may go on only when none is left.
        return runUntil([&] { return !state->isInitialLoading() && !state->isLoading() && state->isIdle(); });
    }
    int requests() const { return int(radio.receivedFrames(39).size()); }

    std::unique_ptr<ContactTelemetryScreenState> state;
};

TEST_F(ContactTelemetryTest, StoredReadingsShowWithoutARequest) {
    // The readings are saved with the clock set back 120,000 ms. It is then restored, so the
    // screen finds them two minutes old.
    clock = now - 120'000;
    await(database->saveContactTelemetry(QByteArray(32, '\x44'), battery370));
    clock = now;
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen.hasTelemetry());
    EXPECT_EQ(screen.lastUpdatedAt(), now - 120'000);
    EXPECT_EQ(screen.updatedText(), QStringLiteral("Updated: 2 minutes ago"));
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(screen.subtitle(), QStringLiteral("Weather"));
    EXPECT_EQ(screen.title(), QStringLiteral("Telemetry"));
}

TEST_F(ContactTelemetryTest, NothingStoredAsksOnceAndATimeOutLeavesTheUnavailableState) {
    silentNode();
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    // With nothing in the store the screen asks by itself, and it does not try again after the
    // time-out.
    EXPECT_EQ(requests(), 1);
    EXPECT_FALSE(screen.hasTelemetry());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Telemetry Request Failed"));
    EXPECT_EQ(presenter.messageBars[0].message,
              QStringLiteral("You might not have permission, or this contact may be unreachable."));

    // A success stores the readings and shows them.
    answerTelemetry(battery370);
    screen.loadTelemetry();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen.hasTelemetry());
    // Read straight from the store, to show that the bytes were saved as received and not just
    // displayed.
    const auto stored = await(database->getContactTelemetry(QByteArray(32, '\x44')));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lppSensorData, battery370);
}

TEST_F(ContactTelemetryTest, TheOwnNodeAlwaysAsksAndStoresNothing) {
    const QByteArray ownKey = radio.state().publicKey;
    // Position readings are placed under the radio's own key as a marker. Reading the store would
    // show them instead of the battery, and saving the answer would overwrite them.
    await(database->saveContactTelemetry(ownKey, gpsData));
    answerTelemetry(battery370, true);
    ContactTelemetryScreenState &screen = open(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen.title(), QStringLiteral("My Telemetry"));
    EXPECT_EQ(requests(), 1);
    ASSERT_TRUE(screen.hasTelemetry());
    EXPECT_EQ(screen.channelModel()->value(0, "cards").toList().at(0).toMap().value(QStringLiteral("value")),
              QStringLiteral("58% / 3.70v"));
    EXPECT_EQ(await(database->getContactTelemetry(ownKey))->lppSensorData, gpsData);

    // A radio that refuses leaves the firmware state and its own error.
    refuseTelemetry();
    // Destroys the first screen before the next is built. Assigning the new state alone would
    // build it while the old one still existed.
    state.reset();
    ContactTelemetryScreenState &refused = open(true);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(refused.hasTelemetry());
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Telemetry Request Failed"));
    // The wording is left open here, and the check is only that some reason is given.
    EXPECT_FALSE(presenter.messageBars.back().message.isEmpty());
}

TEST_F(ContactTelemetryTest, AutomaticUpdateCountsItsAttemptsAndStopsAtTheTenth) {
    // With readings stored, opening sends no request, so the ten counted below all come from
    // automatic update.
    await(database->saveContactTelemetry(QByteArray(32, '\x44'), battery370));
    refuseTelemetry();
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    QStringList strip;
    // The signal may fire several times with the same text, so each text is collected once, and
    // only while updating is on.
    QObject::connect(&screen, &ContactTelemetryScreenState::autoUpdateChanged, [&] {
        if (screen.isAutoUpdating() && !strip.contains(screen.autoUpdateText())) strip.append(screen.autoUpdateText());
    });
    screen.startAutoUpdate();
    EXPECT_TRUE(screen.isLoading()); // asked at once
    ASSERT_TRUE(runUntil([&] { return !screen.isAutoUpdating(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests(), 10);
    // The first attempt shows no count. After one failure the text names attempt 2, which is why
    // the loop starts there.
    QStringList expected{QStringLiteral("Updating every 10 seconds")};
    for (int attempt = 2; attempt <= 10; ++attempt)
        expected.append(QStringLiteral("Updating every 10 seconds • Attempt %1/10").arg(attempt));
    EXPECT_EQ(strip, expected);
    // The failures on the way stay silent, and the user is told once, when updating stops.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message,
              QStringLiteral("Auto update has been disabled. Telemetry will no longer auto update."));
    // The readings shown before stay.
    EXPECT_TRUE(screen.hasTelemetry());
    // Five of the shortened intervals, long enough for a timer left running to send an eleventh
    // request.
    testing_support::waitPast(100ms);
    EXPECT_EQ(requests(), 10);

    // Started again, it counts from the start.
    screen.startAutoUpdate();
    EXPECT_EQ(screen.failedAttempts(), 0);
    screen.stopAutoUpdate();
}

TEST_F(ContactTelemetryTest, ASuccessBetweenFailuresKeepsAutomaticUpdateOn) {
    int calls = 0;
    radio.setHandler(39, [&](const QByteArray &) {
        ++calls;
        // Calls 1 to 9 fail, 10 succeeds, 11 to 19 fail, and from 20 on they succeed. That is 18
        // failures but never more than nine in a row, one short of the limit.
        if (calls == 10 || calls >= 20) {
            radio.send(sent(0, 1, 0));
            radio.send(telemetryResponse(QByteArray(6, '\x44'), battery370));
        } else {
            radio.send(error(1));
        }
    });
    // Stored readings keep the opening from sending a request, which would shift the count of
    // calls.
    await(database->saveContactTelemetry(QByteArray(32, '\x44'), gpsData));
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    QList<int> failures;
    bool stopped = false;
    QObject::connect(&screen, &ContactTelemetryScreenState::autoUpdateChanged, [&] {
        if (!screen.isAutoUpdating()) stopped = true;
        // A value is noted only when it differs from the one before, as the signal also reports
        // other changes.
        if (failures.isEmpty() || failures.back() != screen.failedAttempts()) failures.append(screen.failedAttempts());
    });
    screen.startAutoUpdate();
    // Nine failures, a success, nine failures, then successes.
    ASSERT_TRUE(runUntil([&] { return calls >= 21 && !screen.isLoading(); }));
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(screen.isAutoUpdating());
    // Each run climbs to nine and drops to zero on a success. A count that went on instead would
    // reach ten at call 11 and stop the updates.
    EXPECT_EQ(failures, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_TRUE(presenter.messageBars.empty());
    screen.stopAutoUpdate();
}

TEST_F(ContactTelemetryTest, PausingStopsAutomaticUpdateButLosingFocusDoesNot) {
    await(database->saveContactTelemetry(QByteArray(32, '\x44'), battery370));
    // Requests succeed here, so updating cannot stop because of failures and any stop comes from
    // the event under test.
    answerTelemetry(battery370);
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    struct PauseCase {
        const char *name;
        std::function<void()> happen;
        bool stops;
    };
    // Losing focus may leave the window in view, so inactive does not stop the updates. Being
    // suspended, hidden or minimised does.
    const PauseCase cases[] = {
        {"inactive", [&] { screen.onApplicationStateChanged(Qt::ApplicationInactive); }, false},
        {"suspended", [&] { screen.onApplicationStateChanged(Qt::ApplicationSuspended); }, true},
        {"hidden", [&] { screen.onApplicationStateChanged(Qt::ApplicationHidden); }, true},
        {"window shown", [&] { screen.onWindowVisibilityChanged(QWindow::Windowed); }, false},
        {"window minimised", [&] { screen.onWindowVisibilityChanged(QWindow::Minimized); }, true},
        {"window hidden", [&] { screen.onWindowVisibilityChanged(QWindow::Hidden); }, true},
    };
    for (const PauseCase &c : cases) {
        SCOPED_TRACE(c.name);
        screen.startAutoUpdate();
        c.happen();
        EXPECT_EQ(screen.isAutoUpdating(), !c.stops);
        // Ends updating for the rows that leave it on, and the wait after it lets the request made
        // at the start finish before the next row.
        screen.stopAutoUpdate();
        ASSERT_TRUE(settle());
    }
}

TEST_F(ContactTelemetryTest, CollapsedChannelStaysCollapsedAfterARefresh) {
    // Channels 5, 1 and 3 in the data, which become rows 0 to 2 in the order 1, 3, 5.
    const QByteArray readings = QByteArray::fromHex("0567010001740172"
                                                    "03670100");
    await(database->saveContactTelemetry(QByteArray(32, '\x44'), readings));
    answerTelemetry(readings);
    ContactTelemetryScreenState &screen = open();
    ASSERT_TRUE(settle());
    KeyedRowListModel *channels = screen.channelModel();
    ASSERT_EQ(channels->rowCount(), 3);
    QList<int> order;
    for (int row = 0; row < 3; ++row)
        order.append(channels->value(row, "channel").toInt());
    EXPECT_EQ(order, QList<int>({1, 3, 5}));
    EXPECT_EQ(channels->value(1, "title").toString(), QStringLiteral("Channel 3"));

    // Takes the channel number and not the row: channel 3 is in row 1.
    screen.toggleChannelVisibility(3);
    EXPECT_FALSE(channels->value(1, "expanded").toBool());
    screen.loadTelemetry();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests(), 1);
    // The refresh delivers the same channels anew. The collapsed state belongs to the channel and
    // has to survive that, while row 0 stays open.
    EXPECT_FALSE(channels->value(1, "expanded").toBool());
    EXPECT_TRUE(channels->value(0, "expanded").toBool());
    screen.toggleChannelVisibility(3);
    EXPECT_TRUE(channels->value(1, "expanded").toBool());
}

TEST_F(ContactTelemetryTest, ARequestEndingAfterTheScreenClosedChangesNothing) {
    silentNode();
    open();
    // Waits just until the request is out, since settle() would also wait for its end and the
    // screen must close in between.
    ASSERT_TRUE(runUntil([&] { return requests() == 1; }));
    state.reset();
    // Leaves time for the unanswered request to end with no screen there. It must neither touch
    // the destroyed state nor show a failure message.
    testing_support::waitPast(300ms);
    EXPECT_TRUE(presenter.messageBars.empty());
}
