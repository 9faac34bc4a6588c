#include "../remote/remote_fixture.h"

#include "screens/telemetry/telemetry_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// The dashboard under the test display: empty, then with cards of every
// kind; screenshots under remote-node-tools/.
class TelemetryViewsTest : public RemoteTest {
protected:
    RequestTimeouts requestTimeouts() const override { return patientTimeouts(); }
    void SetUp() override {
        RemoteTest::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        processEvents();
        state.reset();
        warnings.reset();
        RemoteTest::TearDown();
    }

    void show(int width) {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/TelemetryScreen.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(width, 760);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    bool shown(const QString &name) const {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // The shown items named `name`, in the visual tree (a list's rows
    // included), in order.
    QList<QQuickItem *> items(const QString &name) const {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible()) return;
            if (item->objectName() == name) found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(view->rootObject());
        return found;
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
    void screenshot(const QString &name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("remote-node-tools"), name));
    }
    void expectNoAccessibilityProblems() {
        QStringList problems;
        for (const auto &problem : testing_support::findAccessibilityProblems(view.get()))
            problems.append(problem.element + QStringLiteral(": ") + problem.problem);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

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

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<TelemetryScreenState> state;
    std::unique_ptr<QQuickView> view;
};

TEST_F(TelemetryViewsTest, EmptyThenWithCards) {
    state = std::make_unique<TelemetryScreenState>(TelemetryScreenState::Args{});
    show(464);
    EXPECT_TRUE(runUntil([&] { return shown(QStringLiteral("emptyState")); }, 20s));
    EXPECT_FALSE(shown(QStringLiteral("addContactButton")));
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
    EXPECT_TRUE(shown(QStringLiteral("addContactButton")));
    EXPECT_EQ(item(QStringLiteral("sensorCount"))->property("text").toString(), QStringLiteral("3 Sensors"));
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
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
