// The application as a person who uses a screen reader meets it: the real
// executable, started with a fresh home on a desktop of the test's own,
// connects over TCP to the fake radio program and is driven only through the
// accessibility tree it publishes over AT-SPI.

#include "r.h"
#include "support/atspi_client.h"
#include "support/fake_radio_process.h"
#include "support/test_desktop.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {
using namespace std::chrono_literals;
using testing_support::runUntil;

// Generous bounds that only stop a test that has already failed: the
// sanitizer build starts the app in seconds, and a loaded machine is slower.
constexpr auto kStartBound = 90s;
constexpr auto kStepBound = 30s;

constexpr quint32 kEndKey = 0xff57;
constexpr quint32 kBackSpaceKey = 0xff08;

// A radio with two contacts, two channels in four slots, and a message from a
// contact and one in each channel waiting.
constexpr const char *kScenario = R"({
  "name": "Journey Radio",
  "contacts": [
    {"publicKey": "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1",
     "type": 1, "name": "Alice", "lastAdvert": 1700000000, "lastModified": 1700000000},
    {"publicKey": "b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2",
     "type": 1, "name": "Bob", "lastAdvert": 1700000000, "lastModified": 1700000000}
  ],
  "channels": [
    {"name": "Public", "secret": "8b3387e9c5cdea6ac9e5edbaa115cd72"},
    {"name": "#hiking", "secret": "2370a013053e384e5f18918bc2b26baf"},
    {}, {}
  ],
  "waitingMessages": [
    {"keyPrefix": "a1a1a1a1a1a1", "senderTimestamp": 1700000100, "text": "Are you on the trail?"},
    {"channelIdx": 0, "senderTimestamp": 1700000200, "text": "Bob: Morning all"},
    {"channelIdx": 1, "senderTimestamp": 1700000300, "text": "Alice: Summit at noon"}
  ]
})";

// The texts of the channel sends among the frames, by slot: command 3, text
// type, slot, timestamp, then the text.
QStringList channelSendTexts(const QList<QByteArray> &frames, int channelIdx) {
    QStringList texts;
    for (const QByteArray &frame : frames) {
        if (frame.size() >= 7 && frame.at(0) == 3 && frame.at(2) == channelIdx)
            texts << QString::fromUtf8(frame.mid(7));
    }
    return texts;
}

// QML reports its warnings with the file they come from, and console output
// with "qml:".
QStringList qmlWarnings(const QString &standardError) {
    QStringList warnings;
    for (const QString &line : standardError.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(".qml:")) || line.contains(QLatin1String("qml:")) ||
            line.contains(QLatin1String("QML")))
            warnings << line;
    }
    return warnings;
}

class AppJourneyTest : public ::testing::Test {
protected:
    const QString kSessionName = QStringLiteral("journey-session");

    void TearDown() override {
        if (_app.state() != QProcess::NotRunning) {
            _app.kill();
            _app.waitForFinished(5000);
        }
        _a11y.reset();
        QDBusConnection::disconnectFromBus(kSessionName);
    }

    // Starts the app on the desktop with a home of its own, as a person
    // starts it for the first time, with its accessibility tree published.
    void startApp() {
        QProcessEnvironment environment = _desktop.firstStartEnvironment(_home.path());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        _app.setProcessEnvironment(environment);
        _app.start(QStringLiteral(TRELLUNE_APP_PATH), {});
    }

    AtSpiObject window() const {
        for (const AtSpiObject &child : _a11y->children(_application)) {
            if (_a11y->element(child).role == QLatin1String("frame")) return child;
        }
        return {};
    }

    // What the screen reader finds on the screen, for failure messages.
    std::string shown() const {
        QStringList lines;
        for (const AtSpiElement &element : _a11y->shownElements(_application))
            lines << element.role + QStringLiteral(" \"") + element.name + QLatin1Char('"');
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    std::optional<AtSpiElement> waitShown(const QString &name, const QString &role,
                                          std::chrono::milliseconds bound = kStepBound) {
        std::optional<AtSpiElement> found;
        runUntil([&] { return (found = _a11y->findShown(_application, name, role)).has_value(); }, bound);
        return found;
    }

    bool waitGone(const QString &name, const QString &role) {
        return runUntil([&] { return !_a11y->findShown(_application, name, role); }, kStepBound);
    }

    // Waits for the control, then presses it as a screen reader does.
    bool press(const QString &name, const QString &role) {
        const auto control = waitShown(name, role);
        return control && _a11y->press(control->object);
    }

    // Presses the shown page's Back and waits until the page has left,
    // known by something only it shows. Until then its Back is still on the
    // screen, and a second press would fall on it instead of the page below.
    bool goBackFrom(const QString &name, const QString &role) {
        return press(R::strings().back(), QStringLiteral("push button")) && waitGone(name, role);
    }

    // Moves the keyboard to the field, empties it and types the text, key by
    // key, as a person at the keyboard does.
    bool typeInto(const QString &fieldName, const QString &text) {
        const auto field = waitShown(fieldName, QStringLiteral("text"));
        if (!field || !_a11y->grabFocus(field->object)) return false;
        if (!runUntil([&] { return hasState(_a11y->element(field->object), AtSpiState::Focused); }, kStepBound))
            return false;
        const QString before = _a11y->text(field->object);
        if (!before.isEmpty()) {
            _a11y->pressKey(kEndKey);
            for (int i = 0; i < before.size(); ++i)
                _a11y->pressKey(kBackSpaceKey);
            if (!runUntil([&] { return _a11y->text(field->object).isEmpty(); }, kStepBound)) return false;
        }
        _a11y->typeText(text);
        return runUntil([&] { return _a11y->text(field->object) == text; }, kStepBound);
    }

    // Starts the radio program with the scenario and the app on the
    // desktop, and connects the app to the radio as a person does, skipping
    // the setup of a radio met for the first time.
    void connectTo(FakeRadioProcess &radio, const QByteArray &scenarioText) {
        const AppLocalizations &strings = R::strings();
        const QString button = QStringLiteral("push button");
        ASSERT_TRUE(_desktop.start()) << _desktop.error().toStdString();
        QFile scenario(_home.filePath(QStringLiteral("scenario.json")));
        ASSERT_TRUE(scenario.open(QIODevice::WriteOnly) && scenario.write(scenarioText) > 0);
        scenario.close();
        ASSERT_TRUE(radio.start(scenario.fileName())) << radio.standardError().toStdString();

        // The accessibility bus comes up before the app, which then publishes its tree on it.
        _a11y =
            std::make_unique<AtSpiClient>(QDBusConnection::connectToBus(_desktop.sessionBusAddress(), kSessionName));
        ASSERT_TRUE(_a11y->isConnected()) << _a11y->error().toStdString();
        startApp();
        ASSERT_TRUE(_app.waitForStarted(30000)) << _app.errorString().toStdString();
        ASSERT_TRUE(runUntil(
            [&] {
                _application = _a11y->application(_app.processId());
                return !_application.isNull() && !_desktop.windowsOf(_app.processId()).isEmpty();
            },
            kStartBound))
            << "the app published no accessibility tree and showed no window\n"
            << _app.readAllStandardError().toStdString();
        // The window gets the keyboard, as a window manager gives it to the window a person picks.
        _appWindow = _desktop.windowsOf(_app.processId()).constFirst();
        ASSERT_TRUE(_desktop.focusWindow(_appWindow));
        ASSERT_TRUE(runUntil([&] { return hasState(_a11y->element(window()), AtSpiState::Active); }, kStepBound));

        // Not connected: Connect, the TCP tab, the radio's address and port, Connect.
        ASSERT_TRUE(press(strings.connect(), button)) << shown();
        ASSERT_TRUE(press(QStringLiteral("WIFI"), QStringLiteral("page tab"))) << shown();
        ASSERT_TRUE(typeInto(strings.ip_address(), QStringLiteral("127.0.0.1"))) << shown();
        ASSERT_TRUE(typeInto(strings.port(), QString::number(radio.port()))) << shown();
        ASSERT_TRUE(press(strings.connect(), button)) << shown();

        // A radio met for the first time opens its setup, which a person may skip.
        ASSERT_TRUE(press(strings.skip_setup(), button)) << shown();
    }

    TestDesktop _desktop;
    QTemporaryDir _home;
    QProcess _app;
    std::unique_ptr<AtSpiClient> _a11y;
    AtSpiObject _application;
    quint32 _appWindow = 0;
};

TEST_F(AppJourneyTest, ConnectsOverTcpAndTalksInAChannel) {
    const AppLocalizations &strings = R::strings();
    const QString button = QStringLiteral("push button");
    const QString row = QStringLiteral("list item");

    FakeRadioProcess radio;
    ASSERT_NO_FATAL_FAILURE(connectTo(radio, kScenario));

    // The chats: both channels and the contact, each with its waiting message.
    for (const QString &chat : {QStringLiteral("Public"), QStringLiteral("#hiking"), QStringLiteral("Alice")})
        ASSERT_TRUE(waitShown(chat, row)) << chat.toStdString() << " is not among the chats\n" << shown();

    // The channel: the waiting message is there; a message typed and sent
    // reaches the radio with its text, and shows.
    ASSERT_TRUE(press(QStringLiteral("Public"), row));
    ASSERT_TRUE(waitShown(QStringLiteral("Bob: Morning all"), row)) << shown();
    const QString sent = QStringLiteral("On my way, 10 minutes");
    ASSERT_TRUE(typeInto(strings.send_a_message_hint(), sent)) << shown();
    ASSERT_TRUE(press(strings.send_a_message(), button)) << shown();
    EXPECT_TRUE(runUntil([&] { return channelSendTexts(radio.received(), 0).contains(sent); }, kStepBound))
        << "the radio received no channel send of the text; channel sends: "
        << channelSendTexts(radio.received(), 0).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(waitShown(sent, row)) << shown();

    // A message the radio receives while the channel is open shows in it.
    const QString answer = QStringLiteral("Bob: See you at the bridge");
    radio.instruct(
        {{"waitingMessages", {{{"channelIdx", 0}, {"senderTimestamp", 1700000400}, {"text", answer.toStdString()}}}},
         {"push", "83"}});
    EXPECT_TRUE(waitShown(answer, row)) << shown();

    // Back to the chats, then the window closes and the app ends.
    ASSERT_TRUE(goBackFrom(QStringLiteral("Bob: Morning all"), row)) << shown();
    EXPECT_TRUE(waitShown(QStringLiteral("#hiking"), row)) << shown();
    ASSERT_TRUE(_desktop.closeWindow(_appWindow));
    ASSERT_TRUE(runUntil([&] { return _app.state() == QProcess::NotRunning; }, kStepBound))
        << "the app did not end when its window closed";
    EXPECT_EQ(_app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(_app.exitCode(), 0);

    const QString standardError = QString::fromUtf8(_app.readAllStandardError());
    EXPECT_TRUE(qmlWarnings(standardError).isEmpty()) << standardError.toStdString();
}
// The radio tools as a person finds them: the eight cards in order under
// "Tools", each opening its screen and going back; the repeaters in direct
// range discovered and one's owner information read; a repeater's "Trace
// Path" in the contacts list opening the trace prefilled with its round trip.
TEST_F(AppJourneyTest, ToolsOpenTheirScreens) {
    const AppLocalizations &strings = R::strings();
    const QString button = QStringLiteral("push button");
    const QString row = QStringLiteral("list item");

    QFile scenarioFile(QStringLiteral(TRELLUNE_TOOLS_SCENARIO));
    ASSERT_TRUE(scenarioFile.open(QIODevice::ReadOnly));
    FakeRadioProcess radio;
    ASSERT_NO_FATAL_FAILURE(connectTo(radio, scenarioFile.readAll()));

    // The main menu's button names its entries; it offers Disconnect once connected.
    const auto menuNaming = [&](const QString &entry) {
        return [&, entry](const AtSpiElement &element) {
            return element.role == button && element.name.split(QStringLiteral(", ")).contains(entry);
        };
    };
    ASSERT_TRUE(runUntil([&] { return _a11y->findShown(_application, menuNaming(strings.disconnect())).has_value(); },
                         kStepBound))
        << shown();
    const auto openTools = [&] {
        std::optional<AtSpiElement> menu;
        runUntil([&] { return (menu = _a11y->findShown(_application, menuNaming(strings.tools()))).has_value(); },
                 kStepBound);
        return menu && _a11y->press(menu->object) && press(strings.tools(), QStringLiteral("menu item"));
    };
    ASSERT_TRUE(openTools()) << shown();

    const QStringList cards{strings.trace_path_manual(),
                            strings.trace_path_using_map(),
                            strings.antenna_coverage(),
                            strings.line_of_sight(),
                            strings.rx_log(),
                            strings.discover_nearby_nodes(),
                            strings.discover_regions(),
                            strings.noise_floor()};
    const auto shownCards = [&] {
        QStringList found;
        for (const AtSpiElement &element : _a11y->shownElements(_application)) {
            if (cards.contains(element.name) && (found.isEmpty() || found.last() != element.name))
                found << element.name;
        }
        return found;
    };
    ASSERT_TRUE(runUntil([&] { return shownCards() == cards; }, kStepBound)) << shown();
    // Each card opens its screen, which covers the cards until Back.
    for (const QString &card : cards) {
        SCOPED_TRACE(card.toStdString());
        const auto shownCard = waitShown(card, QStringLiteral("list item"));
        ASSERT_TRUE(shownCard && _a11y->press(shownCard->object)) << shown();
        ASSERT_TRUE(waitGone(strings.trace_path_using_map(), QStringLiteral("list item"))) << shown();
        ASSERT_TRUE(press(strings.back(), button)) << shown();
        ASSERT_TRUE(waitShown(strings.trace_path_using_map(), QStringLiteral("list item"))) << shown();
    }

    // The repeaters in direct range answer; one tells its owner.
    ASSERT_TRUE(press(strings.discover_nearby_nodes(), row)) << shown();
    ASSERT_TRUE(press(strings.discover_repeaters(), button)) << shown();
    ASSERT_TRUE(waitShown(QStringLiteral("Ridge Repeater"), row)) << shown();
    // Three repeaters answer; the sensor, not asked, does not.
    ASSERT_TRUE(runUntil(
        [&] {
            return _a11y
                ->findShown(_application,
                            [](const AtSpiElement &element) {
                                return element.name.startsWith(QLatin1String("3 ")) &&
                                       element.name.endsWith(QLatin1String(" Discovered"));
                            })
                .has_value();
        },
        kStepBound))
        << shown();
    std::optional<AtSpiElement> nodeMenu;
    ASSERT_TRUE(runUntil(
        [&] {
            bool afterRidge = false;
            for (const AtSpiElement &element : _a11y->shownElements(_application)) {
                if (element.name == QLatin1String("Ridge Repeater")) afterRidge = true;
                if (afterRidge && menuNaming(strings.owner_info())(element)) {
                    nodeMenu = element;
                    return true;
                }
            }
            return false;
        },
        kStepBound))
        << shown();
    ASSERT_TRUE(_a11y->press(nodeMenu->object));
    ASSERT_TRUE(press(strings.owner_info(), QStringLiteral("menu item"))) << shown();
    // The owner's lines, their address as a link.
    ASSERT_TRUE(waitShown(QStringLiteral("ridge@example.org"), QStringLiteral("link"))) << shown();
    ASSERT_TRUE(goBackFrom(QStringLiteral("ridge@example.org"), QStringLiteral("link"))) << shown();
    ASSERT_TRUE(goBackFrom(QStringLiteral("Ridge Repeater"), row)) << shown();
    ASSERT_TRUE(goBackFrom(strings.trace_path_using_map(), row)) << shown();

    // A repeater reached over two hops: its trace goes there and back.
    ASSERT_TRUE(press(strings.contacts(), QStringLiteral("page tab"))) << shown();
    std::optional<AtSpiElement> contactMenu;
    ASSERT_TRUE(runUntil(
        [&] {
            bool afterValley = false;
            for (const AtSpiElement &element : _a11y->shownElements(_application)) {
                if (element.name == QLatin1String("Valley Repeater")) afterValley = true;
                if (afterValley && menuNaming(strings.trace_path())(element)) {
                    contactMenu = element;
                    return true;
                }
            }
            return false;
        },
        kStepBound))
        << shown();
    ASSERT_TRUE(_a11y->press(contactMenu->object));
    ASSERT_TRUE(press(strings.trace_path(), QStringLiteral("menu item"))) << shown();
    const auto pathField = waitShown(strings.path(), QStringLiteral("text"));
    ASSERT_TRUE(pathField) << shown();
    EXPECT_TRUE(runUntil([&] { return _a11y->text(pathField->object) == QLatin1String("b2,a1,c3,a1,b2"); }, kStepBound))
        << _a11y->text(pathField->object).toStdString();

    ASSERT_TRUE(_desktop.closeWindow(_appWindow));
    ASSERT_TRUE(runUntil([&] { return _app.state() == QProcess::NotRunning; }, kStepBound));
    const QString standardError = QString::fromUtf8(_app.readAllStandardError());
    EXPECT_TRUE(qmlWarnings(standardError).isEmpty()) << standardError.toStdString();
}
} // namespace
