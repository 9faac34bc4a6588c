#include "../remote/remote_fixture.h"

#include "screens/telemetry/telemetry_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/item_tree.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// The dashboard under the test display: empty, then with cards of every
// kind; screenshots under remote-node-tools/.
class TelemetryViewsTest : public testing_support::ViewTest<RemoteTest> {
protected:
    RequestTimeouts requestTimeouts() const override { return patientTimeouts(); }
    void TearDown() override {
        closeView();
        processEvents();
        state.reset();
        ViewTest::TearDown();
    }

    void show(int width) { showView(QStringLiteral("TelemetryScreen"), withState(state.get()), {width, 760}); }
    // The shown items named `name`, in the item tree (a list's rows
    // included), in order.
    QList<QQuickItem *> items(const QString &name) const {
        return testing_support::shownItemsNamed(view->rootObject(), name);
    }
    // The shown items named `name` as a user reads them: top to bottom, then
    // left to right.
    QList<QQuickItem *> itemsAsRead(const QString &name) const {
        QList<QQuickItem *> found = items(name);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF first = a->mapToScene({0, 0});
            const QPointF second = b->mapToScene({0, 0});
            return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
        });
        return found;
    }
    static QString text(const QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("remote-node-tools"), name); }

    void addSensor(char id, const QString &name, int outPathLen) {
        ContactResponse contact;
        contact.publicKey = QByteArray(32, id);
        contact.type = 4;
        contact.outPathLen = uint8_t(outPathLen);
        contact.outPath = QByteArray(64, '\0');
        contact.advName = name;
        await(database->upsertContact(contact));
        await(database->addTelemetryContacts({contact.publicKey}));
    }

    std::unique_ptr<TelemetryScreenState> state;
};

TEST_F(TelemetryViewsTest, EmptyThenWithCards) {
    state = std::make_unique<TelemetryScreenState>(TelemetryScreenState::Args{});
    show(464);
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("emptyState")); }, 20s));
    EXPECT_FALSE(childShown(QStringLiteral("addContactButton")));
    screenshot(QStringLiteral("telemetry_empty"));
    expectNoAccessibilityProblems();

    addSensor('\x21', QStringLiteral("Weather Station"), 0);
    addSensor('\x22', QStringLiteral("Far Sensor"), 2);
    addSensor('\x23', QStringLiteral("New Sensor"), 0xFF);
    // Readings on two channels, and a failed fetch.
    await(database->saveContactTelemetry(QByteArray(32, '\x21'),
                                         QByteArray::fromHex("0174019202740168026700d702688e0373279701650190")));
    FakeRemoteNode failing;
    failing.telemetryFails = true;
    radio.state().remoteNodes.insert(QByteArray(32, '\x22'), failing);
    SensorsTabState &tab = *state->sensorsTab();
    ASSERT_TRUE(runUntil([&] { return tab.count() == 3; }, 20s));
    tab.refreshTelemetry(QString::fromLatin1(QByteArray(32, '\x22').toHex()));
    ASSERT_TRUE(
        runUntil([&] { return tab.isIdle() && !tab.fetching() && items(QStringLiteral("errorRow")).size() == 1; }, 20s))
        << warnings->text();
    EXPECT_TRUE(childShown(QStringLiteral("addContactButton")));
    EXPECT_EQ(child(QStringLiteral("sensorCount"))->property("text").toString(), QStringLiteral("3 Sensors"));
    // A card 416 pixels wide inside lays its tiles out four to a row, 101 pixels each.
    ASSERT_TRUE(runUntil([&] { return items(QStringLiteral("telemetryTile")).size() == 6; }, 20s));
    for (QQuickItem *tile : items(QStringLiteral("telemetryTile")))
        EXPECT_DOUBLE_EQ(tile->width(), 101);
    // As read on the card: channels ascending, and within a channel the
    // kinds in their fixed order (the battery before the luminosity).
    // (A value shrunk to fit its tile sits a little lower than its row's
    // others: the tiles give the order.)
    // The tiles take their places when the card is next laid out.
    const auto tileValues = [&] {
        QStringList shown;
        for (const QQuickItem *tile : itemsAsRead(QStringLiteral("telemetryTile")))
            shown << text(tile->findChild<QQuickItem *>(QStringLiteral("tileValue")));
        return shown;
    };
    const QStringList asRead{QStringLiteral("85%"),    QStringLiteral("400"),   QStringLiteral("3.60v"),
                             QStringLiteral("21.5°C"), QStringLiteral("71.0%"), QStringLiteral("1013.5")};
    EXPECT_TRUE(runUntil([&] { return tileValues() == asRead; }, 20s))
        << tileValues().join(QLatin1Char(' ')).toStdString();
    // The cards' subtitles from top to bottom.
    QStringList subtitles;
    for (const QQuickItem *subtitle : itemsAsRead(QStringLiteral("cardSubtitle")))
        subtitles << text(subtitle);
    ASSERT_EQ(subtitles.size(), 3);
    EXPECT_TRUE(subtitles[0].endsWith(QStringLiteral(" • Direct"))) << subtitles[0].toStdString();
    EXPECT_EQ(subtitles[1], QStringLiteral("No Telemetry • 2 hops"));
    EXPECT_EQ(subtitles[2], QStringLiteral("No Telemetry • Flood"));
    EXPECT_EQ(items(QStringLiteral("errorText"))[0]->property("text").toString(),
              QStringLiteral("Telemetry Request Failed: error"));
    screenshot(QStringLiteral("telemetry_dashboard"));
    expectNoAccessibilityProblems();

    // A new reading of the same kinds, then a shorter one: the card shows
    // each as it is stored.
    await(database->saveContactTelemetry(QByteArray(32, '\x21'),
                                         QByteArray::fromHex("0174016802740168026700c802688e0373279701650191")));
    const QStringList updated{QStringLiteral("50%"),    QStringLiteral("401"),   QStringLiteral("3.60v"),
                              QStringLiteral("20.0°C"), QStringLiteral("71.0%"), QStringLiteral("1013.5")};
    EXPECT_TRUE(runUntil([&] { return tileValues() == updated; }, 20s))
        << tileValues().join(QLatin1Char(' ')).toStdString();
    await(database->saveContactTelemetry(QByteArray(32, '\x21'), QByteArray::fromHex("01740177")));
    EXPECT_TRUE(runUntil([&] { return tileValues() == QStringList{QStringLiteral("62%")}; }, 20s))
        << tileValues().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(items(QStringLiteral("channelHeading")).isEmpty());
    expectNoWarnings();
}

} // namespace
