/*
 * Drives the state behind the connect screen's WiFi tab over real TCP links to the fixture's
 * radio, and checks the helpers that keep the history of addresses. A typed address goes from the
 * tab through a connection attempt into ConnectionManager, while preferences keep the fields and,
 * once the radio has told its name, the history entry. Much of this finishes on later turns of the
 * event loop, so the tests wait for a condition before they look at the outcome. The last tests
 * destroy the tab and follow the listeners it left on the connection.
 */
#include "connect_fixture.h"

#include "packets/self_info_response.h"
#include "preferences.h"
#include "screens/connect/tcp_connection_history.h"
#include "support/event_capture.h"
#include "support/shown_language.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

using Entry = TcpConnectionHistoryEntry;

// A field given as std::nullopt is absent, which is not the same as an empty string: the history
// helpers leave entries with an absent field out of the shown list.
Entry entry(std::optional<QString> name, std::optional<QString> host, std::optional<QString> port) {
    return Entry{std::move(name), std::move(host), std::move(port)};
}

// A preference that was never set reads as an empty list here, so this cannot tell "unset" from
// "set to nothing".
QList<Entry> storedHistory() { return await(Preferences::tcpConnectionHistory().get()).value_or(QList<Entry>()); }

// Adds to the shared fixture what a WiFi attempt needs: a tab tied to a pushed screen, a way to
// run one attempt to its end, and access to the link that came out of it.
class ConnectWifiTabTest : public ConnectFixture {
protected:
    // A started tab of a pushed connect screen.
    std::unique_ptr<ConnectWifiTabState> openTab() {
        // The tab gets its screen's id before it starts, so a successful attempt has a screen to
        // close. The events are then processed so that the stored values have arrived before a
        // test types over them.
        auto tab = std::make_unique<ConnectWifiTabState>();
        tab->setScreenId(openScreen());
        tab->start();
        processEvents();
        return tab;
    }
    // Types the address and presses Connect; waits until the attempt ends.
    void connectTo(ConnectWifiTabState &tab, const QString &host, const QString &port) {
        // Both fields go in first because connect() takes the address from them.
        tab.setHostText(host);
        tab.setPortText(port);
        tab.connect();
        // The end of the busy state means only that the attempt is over, not that it succeeded. A
        // failed assertion here leaves this helper but not the calling test, which goes on with
        // its next line.
        ASSERT_TRUE(runUntil([&] { return !tab.busy(); }, 10s));
    }
    // Gives null both when nothing is current and when the current connection is not a TCP one, so
    // tests assert on it before they use it.
    TCPConnection *current() const { return qobject_cast<TCPConnection *>(ConnectionManager::currentConnection()); }
    // The radio answers the self-information request on the current link.
    void readSelfInfo() { await(current()->getSelfInfo()); }
};

TEST(TcpConnectionHistoryTest, AnUpdateKeepsOneEntryPerAddressAtTheEnd) {
    const QList<Entry> before = {entry(QStringLiteral("Old"), QStringLiteral("10.0.0.1"), QStringLiteral("5000")),
                                 entry(QStringLiteral("Other"), QStringLiteral("10.0.0.2"), QStringLiteral("5000")),
                                 entry(QStringLiteral("Dup"), QStringLiteral("10.0.0.1"), QStringLiteral("5000")),
                                 entry(QStringLiteral("Port"), QStringLiteral("10.0.0.1"), QStringLiteral("4403"))};
    // The entries that stay keep their order, "Other" before "Port".
    EXPECT_EQ(TcpConnectionHistory::updated(before, QStringLiteral("New"), QStringLiteral("10.0.0.1"),
                                            QStringLiteral("5000")),
              (QList<Entry>{entry(QStringLiteral("Other"), QStringLiteral("10.0.0.2"), QStringLiteral("5000")),
                            entry(QStringLiteral("Port"), QStringLiteral("10.0.0.1"), QStringLiteral("4403")),
                            entry(QStringLiteral("New"), QStringLiteral("10.0.0.1"), QStringLiteral("5000"))}));
    // An empty history simply gains the entry, and the host is kept exactly as given, with its
    // trailing blank.
    EXPECT_EQ(TcpConnectionHistory::updated({}, QStringLiteral("First"), QStringLiteral("host "), QStringLiteral("1")),
              (QList<Entry>{entry(QStringLiteral("First"), QStringLiteral("host "), QStringLiteral("1"))}));
}

// Five stored entries give two shown ones: a missing host, a missing port or a missing name each
// keeps an entry out. "beta" is stored before "Alpha", so the expected order can only come from
// sorting.
TEST(TcpConnectionHistoryTest, TheShownListIsByNameIgnoringCaseWithoutIncompleteEntries) {
    const QList<Entry> stored = {entry(QStringLiteral("beta"), QStringLiteral("b"), QStringLiteral("1")),
                                 entry(QStringLiteral("Alpha"), QStringLiteral("a"), QStringLiteral("2")),
                                 entry(QStringLiteral("NoHost"), std::nullopt, QStringLiteral("3")),
                                 entry(QStringLiteral("NoPort"), QStringLiteral("c"), std::nullopt),
                                 entry(std::nullopt, QStringLiteral("d"), QStringLiteral("4"))};
    EXPECT_EQ(TcpConnectionHistory::forDisplay(stored),
              (QList<Entry>{entry(QStringLiteral("Alpha"), QStringLiteral("a"), QStringLiteral("2")),
                            entry(QStringLiteral("beta"), QStringLiteral("b"), QStringLiteral("1"))}));
}

// Checks the fields first, case by case, and then the history list, each time with a new tab
// because the stored values are taken in at start.
TEST_F(ConnectWifiTabTest, StartUpTakesTheLastValuesAndTheHistory) {
    struct Case {
        const char *name;
        // std::nullopt leaves the preference untouched, while an empty string is really stored.
        // The second case depends on this: an empty port is stored and the field still shows 5000.
        std::optional<QString> host, port;
        bool autoReconnect;
        QString expectedHost, expectedPort;
    };
    // The order matters. Preferences written by one case stay for the next, so the case with
    // nothing stored has to run first.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, false, QStringLiteral(""), QStringLiteral("5000")},
        {"empty port keeps 5000", QStringLiteral("10.1.1.1"), QStringLiteral(""), true, QStringLiteral("10.1.1.1"),
         QStringLiteral("5000")},
        {"stored port", QStringLiteral("radio.local"), QStringLiteral("4403"), false, QStringLiteral("radio.local"),
         QStringLiteral("4403")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.host) await(Preferences::tcpConnectScreenLastUsedHost().set(*c.host));
        if (c.port) await(Preferences::tcpConnectScreenLastUsedPort().set(*c.port));
        await(Preferences::tcpConnectScreenAutoReconnect().set(c.autoReconnect));
        // This tab gets no screen id, as it only loads values and never connects.
        ConnectWifiTabState tab;
        tab.start();
        processEvents();
        EXPECT_EQ(tab.hostText(), c.expectedHost);
        EXPECT_EQ(tab.portText(), c.expectedPort);
        EXPECT_EQ(tab.autoReconnect(), c.autoReconnect);
    }

    await(Preferences::tcpConnectionHistory().set(
        QList<Entry>{entry(QStringLiteral("beta"), QStringLiteral("b"), QStringLiteral("1")),
                     entry(QStringLiteral("Alpha"), QStringLiteral("a"), QStringLiteral("2")),
                     entry(QStringLiteral("Hostless"), std::nullopt, QStringLiteral("3"))}));
    ConnectWifiTabState tab;
    tab.start();
    processEvents();
    // Three entries are stored, but "Hostless" has no host and so makes no row.
    ASSERT_EQ(tab.historyCount(), 2);
    const QAbstractItemModel *history = tab.history();
    // Roles are looked up by name, as QML does, so the test does not depend on their numbers.
    const int name = history->roleNames().key("name");
    const int address = history->roleNames().key("address");
    EXPECT_EQ(history->data(history->index(0, 0), name).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(history->data(history->index(1, 0), name).toString(), QStringLiteral("beta"));
    // The address role joins host and port with a colon, here "a" and "2" to "a:2".
    EXPECT_EQ(history->data(history->index(0, 0), address).toString(), QStringLiteral("a:2"));
}

// "05000" reaches port 5000 and is stored as "5000"; the radio becomes
// current, the screen closes with true after the dialogs; the radio's name
// goes into the history under that address.
TEST_F(ConnectWifiTabTest, ConnectMakesTheRadioCurrentClosesTheScreenAndNamesTheHistoryEntry) {
    // Runs two attempts: the first fills an empty history, the second has to replace its own entry
    // and leave a neighbour on the same host alone.
    auto tab = openTab();
    tab->setAutoReconnect(true);
    connectTo(*tab, radio.host(), QStringLiteral("0") + QString::number(radio.port()));
    // connectTo() returns when the tab is no longer busy; the closing of the screen is awaited
    // separately.
    ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    EXPECT_EQ(screenResult, true);
    EXPECT_EQ(presenter.events, QStringList{QStringLiteral("closeAll")});
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->port(), radio.port());
    EXPECT_TRUE(current()->autoReconnect());
    EXPECT_EQ(await(Preferences::tcpConnectScreenLastUsedPort().get()), QString::number(radio.port()));
    EXPECT_EQ(await(Preferences::tcpConnectScreenLastUsedHost().get()), radio.host());
    EXPECT_TRUE(await(Preferences::tcpConnectScreenAutoReconnect().get()));

    // The name must be set before the request, since the history takes it from the radio's answer.
    // Until then the connection exists but the history is still empty.
    radio.state().name = QStringLiteral("Base One");
    readSelfInfo();
    // The entry is written some time after the answer has been read, so the list is polled.
    ASSERT_TRUE(runUntil([&] { return !storedHistory().isEmpty(); }));
    const QString port = QString::number(radio.port());
    EXPECT_EQ(storedHistory(), (QList<Entry>{entry(QStringLiteral("Base One"), radio.host(), port)}));

    // Again to the same address, and once to another port of the same host.
    await(Preferences::tcpConnectionHistory().set(
        QList<Entry>{entry(QStringLiteral("Elsewhere"), radio.host(), QStringLiteral("1")),
                     entry(QStringLiteral("Base One"), radio.host(), port)}));
    // Opened after the history was rewritten, so this tab starts from the two entries above.
    auto again = openTab();
    connectTo(*again, radio.host(), port);
    ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    radio.state().name = QStringLiteral("Base Two");
    readSelfInfo();
    // The list holds two entries from the start, so its size alone would prove nothing; the new
    // name at the end shows that the update has arrived.
    ASSERT_TRUE(runUntil(
        [&] { return storedHistory().size() == 2 && storedHistory().last().name == QLatin1String("Base Two"); }));
    EXPECT_EQ(storedHistory(), (QList<Entry>{entry(QStringLiteral("Elsewhere"), radio.host(), QStringLiteral("1")),
                                             entry(QStringLiteral("Base Two"), radio.host(), port)}));
}

// Input that cannot form an address is dropped without a message and without being stored, unlike
// the numeric but impossible port in the next test.
TEST_F(ConnectWifiTabTest, InvalidInputIsRefusedSilently) {
    struct Case {
        const char *name;
        QString host, port;
    };
    const Case cases[] = {{"empty host", QStringLiteral(""), QStringLiteral("5000")},
                          {"port not a number", QStringLiteral("127.0.0.1"), QStringLiteral("abc")},
                          {"empty port", QStringLiteral("127.0.0.1"), QStringLiteral("")}};
    // One tab serves all cases, so each refusal must also leave it ready for the next attempt.
    auto tab = openTab();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts its count at zero.
        QSignalSpy busy(tab.get(), &ConnectWifiTabState::busyChanged);
        tab->setHostText(c.host);
        tab->setPortText(c.port);
        // Refused before any work starts.
        tab->connect();
        // No events are processed between connect() and this line, so the refusal has to happen
        // within the call itself.
        EXPECT_FALSE(tab->busy());
        EXPECT_EQ(busy.count(), 2); // the spinner started and stopped
    }
    // The preferences must be absent, not merely empty: none of the three cases may have written
    // them.
    EXPECT_FALSE(await(Preferences::tcpConnectScreenLastUsedHost().get()));
    EXPECT_FALSE(await(Preferences::tcpConnectScreenLastUsedPort().get()));
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_FALSE(ConnectionManager::currentConnection());
}

// A port beyond 16 bits is never wrapped, and a radio that is off refuses;
// either shows the failure, keeps what was typed for next time and makes
// nothing current.
TEST_F(ConnectWifiTabTest, AFailedAttemptShowsTheErrorAndStoresTheFields) {
    // The same tab fails twice for different reasons, so the second attempt also shows that a
    // failure does not block the tab.
    auto tab = openTab();
    // The highest port is 65535. Cut down to 16 bits, 70000 would become 4464 (70000 - 65536) and
    // the tab would try a port nobody typed.
    connectTo(*tab, radio.host(), QStringLiteral("70000"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to connect"));
    EXPECT_TRUE(presenter.messageBars[0].message.contains(QStringLiteral("70000")))
        << presenter.messageBars[0].message.toStdString();
    EXPECT_EQ(await(Preferences::tcpConnectScreenLastUsedPort().get()), QStringLiteral("70000"));
    // The radio saw no link, so the failure did not come from a connection that was made and then
    // dropped.
    EXPECT_FALSE(radio.hasClient());

    // Now the address is valid but nothing listens there any more, so the failure comes from the
    // network and not from the port check.
    radio.stop();
    connectTo(*tab, radio.host(), QString::number(radio.port()));
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[1].title, QStringLiteral("Failed to connect"));
    EXPECT_FALSE(ConnectionManager::currentConnection());
    // A failure leaves the screen open so that the user can correct the address.
    EXPECT_FALSE(screenClosed);
    // The failed connections do not linger.
    ASSERT_TRUE(runUntil([] { return QCoreApplication::instance()->findChildren<TCPConnection *>().isEmpty(); }));
}

// The refusal of a port beyond 16 bits reads in the language shown.
TEST_F(ConnectWifiTabTest, AnInvalidPortIsRefusedInTheLanguageShown) {
    // A named object, so that it lasts to the end of the test; an unnamed temporary would be
    // destroyed at the end of this statement, before the tab is even opened.
    const testing_support::ShownLanguage german("de");
    auto tab = openTab();
    connectTo(*tab, radio.host(), QStringLiteral("70000"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Verbindung fehlgeschlagen"));
    // The port is filled into the translated text, so the number appears as it was typed.
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Ungültiger Port: 70000"));
}

// While one attempt runs, neither a tap on a history entry nor a second press of Connect may start
// another or change the fields.
TEST_F(ConnectWifiTabTest, ABusyTabIgnoresConnectAndHistoryTaps) {
    await(Preferences::tcpConnectionHistory().set(
        QList<Entry>{entry(QStringLiteral("Other"), QStringLiteral("10.9.9.9"), QStringLiteral("1"))}));
    auto tab = openTab();
    radio.setSilent(true);
    // The fields are set by hand because connectTo() would wait until the tab is idle again, and
    // the taps below must come while it is busy.
    tab->setHostText(radio.host());
    tab->setPortText(QString::number(radio.port()));
    tab->connect();
    EXPECT_TRUE(tab->busy());
    // Had this tap been taken, the host field would now read 10.9.9.9.
    tab->connectToEntry(0);
    tab->connect();
    EXPECT_EQ(tab->hostText(), radio.host());
    ASSERT_TRUE(runUntil([&] { return !tab->busy(); }, 10s));
    // Connections are found below the application object. A second attempt would have left a
    // second one there.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<TCPConnection *>().size(), 1);
}

// Rows count in the shown order, by name, not in the stored order: "One" is stored last but is row
// 0.
TEST_F(ConnectWifiTabTest, RemoveAsksThenDropsTheEntryAndStoresTheList) {
    await(Preferences::tcpConnectionHistory().set(
        QList<Entry>{entry(QStringLiteral("Two"), QStringLiteral("10.0.0.2"), QStringLiteral("5000")),
                     entry(QStringLiteral("One"), QStringLiteral("10.0.0.1"), QStringLiteral("5000"))}));
    auto tab = openTab();
    // One answer is used for each call of remove(): the first declines, the second drops "One" and
    // the third drops "Two".
    presenter.confirmAnswers = {false, true, true};
    tab->remove(0);
    processEvents();
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Remove One"));
    EXPECT_EQ(presenter.confirmations[0].message, QStringLiteral("Are you sure you want to remove this connection?"));
    // Declining keeps both rows.
    EXPECT_EQ(tab->historyCount(), 2);

    tab->remove(0);
    processEvents();
    EXPECT_EQ(tab->historyCount(), 1);
    // What is stored afterwards is the stored list without "One", so the entry was found by its
    // content and not by its row number, which would have hit "Two".
    EXPECT_EQ(storedHistory(),
              (QList<Entry>{entry(QStringLiteral("Two"), QStringLiteral("10.0.0.2"), QStringLiteral("5000"))}));
    // With "One" gone, row 0 is now "Two".
    tab->remove(0);
    processEvents();
    EXPECT_EQ(tab->historyCount(), 0);
    EXPECT_TRUE(storedHistory().isEmpty());
}

// After the screen has closed: a drop with auto reconnect strips all but the
// link listeners, the link comes back and is current again without a pop;
// a final disconnect strips every listener and the state stream says false.
TEST_F(ConnectWifiTabTest, TheConnectionLivesOnAfterTheScreenClosed) {
    {
        // The tab lives only in this block, so everything after it must work without the tab.
        auto tab = openTab();
        tab->setAutoReconnect(true);
        connectTo(*tab, radio.host(), QString::number(radio.port()));
        ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    }
    // A QPointer turns null when the connection is deleted, which lets the later checks ask
    // whether it still exists.
    QPointer<TCPConnection> connection = current();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->listenerCount(5), 1u);
    const auto pushedBefore = navigator.pushed.size();

    // The state stream hears the link after the tab's listeners do.
    QSignalSpy linkStates(ConnectionManager::connectionStateStream(), &ConnectionManager::connectionStateChanged);
    radio.closeLink();
    // The drop is awaited first; otherwise the old link could be taken for the restored one.
    ASSERT_TRUE(runUntil([&] { return !connection->isConnected(); }, 20s));
    ASSERT_TRUE(runUntil(
        [&] {
            // The spy was set up before the drop and after the first link, so a true state in it
            // can only come from the reconnect.
            return std::any_of(linkStates.begin(), linkStates.end(),
                               [](const QList<QVariant> &state) { return state.at(0).toBool(); });
        },
        20s));
    EXPECT_TRUE(connection->isConnected());
    EXPECT_EQ(current(), connection);
    // The listener counted before the drop is gone and is not added again by the reconnect.
    EXPECT_EQ(connection->listenerCount(5), 0u);
    EXPECT_EQ(connection->listenerCount(std::string("connected")), 2u); // ours and the state stream's
    EXPECT_EQ(navigator.pushed.size(), pushedBefore);

    // A second spy, so that only the states of the final disconnect are in it.
    QSignalSpy states(ConnectionManager::connectionStateStream(), &ConnectionManager::connectionStateChanged);
    await(connection->disconnect(false));
    ASSERT_TRUE(runUntil([&] { return !states.isEmpty(); }, 20s));
    EXPECT_EQ(states.last().at(0).toBool(), false);
    // The listeners go one turn after the event; a deletion they ask for, one pass after that.
    testing_support::waitPast(0ms);
    processEvents();
    ASSERT_TRUE(connection); // still current: kept
    // The count falls from two to zero, so the state stream's listener goes along with the tab's.
    EXPECT_EQ(connection->listenerCount(std::string("connected")), 0u);
    EXPECT_EQ(connection->listenerCount(std::string("disconnected")), 0u);
}

// The first link comes back after another connection was made current, and must not take its
// place.
TEST_F(ConnectWifiTabTest, AReconnectNeverReplacesARadioPickedSince) {
    {
        auto tab = openTab();
        tab->setAutoReconnect(true);
        connectTo(*tab, radio.host(), QString::number(radio.port()));
        ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    }
    // Taken before the switch below, since current() will then return the other connection.
    QPointer<TCPConnection> first = current();
    ASSERT_TRUE(first);
    // Never connected: it only has to be a different current connection.
    TCPConnection other(false, QStringLiteral("127.0.0.1"), 1);
    ConnectionManager::setCurrentConnection(&other);

    // Heard after the tab's listener, which was there first.
    EventCapture links(*first, {std::string("connected")});
    radio.closeLink();
    ASSERT_TRUE(runUntil([&] { return !first->isConnected(); }, 20s));
    ASSERT_TRUE(links.waitFor(std::string("connected"), 1, 20s));
    // The first connection is linked again at this point, yet the one picked later is still
    // current.
    EXPECT_EQ(ConnectionManager::currentConnection(), &other);
    // The other connection is a local and dies with this test, so it is taken out of the manager
    // first.
    ConnectionManager::setCurrentConnection(nullptr);
}

} // namespace
