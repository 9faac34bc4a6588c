// A link that keeps dropping: between the app and the fake radio sits a relay
// that cuts the link at a random byte of a connect sequence with message drain
// (before, inside or after a frame, towards the radio or from it, so while
// requests of every kind wait), once per drop point. The app reconnects (TCP
// by itself, a serial radio as the connect screen does it) and runs the
// sequence again until it completes. The link's loss is noticed at once, no
// sequence hangs, every message is stored exactly once, and the store ends as
// after a clean connect. TRELLUNE_FAULT_DROPS and TRELLUNE_FAULT_MESSAGES size
// the run.
#include "fault_scale.h"
#include "link_relay.h"
#include "sqlite_check.h"
#include "waiting_messages.h"

#include "connection/tcp_connection.h"
#include "connection/usb_serial_connection.h"
#include "database/database.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/fake_serial_port.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>
#include <memory>
#include <optional>
#include <random>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

constexpr int kSyncNextMessage = 10;

enum class Transport { Tcp, Serial };

// The app's side of the link: a TCP connection through a relay server with
// auto-reconnect on, or a serial port whose line the relay feeds.
class AppLink {
public:
    virtual ~AppLink() = default;
    virtual Connection &connection() = 0;
    // Brings the link up when it is down (the serial connect screen's part;
    // TCP does it by itself) and waits until it is.
    virtual bool ensureConnected() = 0;
};

class TcpAppLink : public AppLink {
public:
    explicit TcpAppLink(Relay &relay) : _relay(relay) {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                if (_appSide) _appSide->abort();
                _appSide = socket;
                _relay.dropped = false;
                _relay.open();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { _relay.fromApp(socket->readAll()); });
            }
        });
        relay.toApp = [this](const QByteArray &bytes) {
            if (_appSide) _appSide->write(bytes);
        };
        relay.cutAppSide = [this] {
            // Closing writes what is pending first, then ends the stream.
            if (QTcpSocket *socket = _appSide.data()) {
                _appSide = nullptr;
                socket->disconnectFromHost();
            }
        };
        _connection = std::make_unique<TCPConnection>(true, QStringLiteral("127.0.0.1"), _server.serverPort());
        _connection->setReconnectDelay(20ms);
        _connection->setConnectTimeout(2s);
    }

    Connection &connection() override { return *_connection; }

    bool ensureConnected() override {
        if (!_started) {
            _started = true;
            await(_connection->connect());
        }
        return runUntil([this] { return _connection->isConnected(); }, 5s);
    }

private:
    Relay &_relay;
    QTcpServer _server;
    QPointer<QTcpSocket> _appSide;
    std::unique_ptr<TCPConnection> _connection;
    bool _started = false;
};

class SerialAppLink : public AppLink {
public:
    explicit SerialAppLink(Relay &relay) : _relay(relay) {
        relay.toApp = [this](const QByteArray &bytes) {
            if (_line) _line->pushIncoming(bytes);
        };
        relay.cutAppSide = [this] {
            // The reader takes what got through before the line goes dead.
            if (auto line = std::exchange(_line, nullptr)) {
                runUntil([&line] { return line->pendingIncomingBytes() == 0; }, 5s);
                line->unplug();
            }
        };
        // The app's writes, as they land on the line.
        QObject::connect(&_poll, &QTimer::timeout, [this] {
            if (!_line) return;
            const QByteArray written = _line->written();
            if (written.size() > _forwarded) {
                const QByteArray fresh = written.mid(_forwarded);
                _forwarded = written.size();
                _relay.fromApp(fresh);
            }
        });
        _poll.start(1);
    }

    Connection &connection() override { return *_connection; }

    bool ensureConnected() override {
        if (_connection && _connection->isConnected()) return true;
        // A closed serial connection is not opened again: a new one is made.
        const QString name = QStringLiteral("ttyUSB%1").arg(_ports++);
        _line = _driver.addPort(name, QStringLiteral("Fake radio"), SerialPortDescription::Transport::usb);
        _forwarded = 0;
        _relay.dropped = false;
        _relay.open();
        if (_connection) ConnectionManager::setCurrentConnection(nullptr);
        _connection = std::make_unique<UsbSerialConnection>(name, _driver);
        await(_connection->connect());
        ConnectionManager::setCurrentConnection(_connection.get());
        return _connection->isConnected();
    }

private:
    Relay &_relay;
    FakeSerialPortDriver _driver;
    std::shared_ptr<FakeSerialLine> _line;
    std::unique_ptr<UsbSerialConnection> _connection;
    QTimer _poll;
    qsizetype _forwarded = 0;
    int _ports = 0;
};

class LinkDrop : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(radio.start());
        messages = waitingMessages(radio, 3, 4, faultScale("TRELLUNE_FAULT_MESSAGES", 12));
        // The radio hands the waiting messages out in order. One whose frame
        // the link cut is still the radio's: it goes out again next time.
        radio.setHandler(kSyncNextMessage, [this](const QByteArray &) {
            if (next < messages.size()) {
                inFlight = next;
                radio.send(messages[next++]);
            } else {
                radio.send(FakeRadioFrames::noMoreMessages());
            }
        });
        relay.onFrameDelivered = [this](const QByteArray &frame) {
            if (inFlight && frame == messages[*inFlight]) inFlight.reset();
        };
        relay.onDropped = [this] {
            if (inFlight) next = *std::exchange(inFlight, std::nullopt);
        };
    }

    void TearDown() override {
        ConnectionManager::resetForTesting();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    struct Outcome {
        QString contacts, channels, messages;
        QHash<int, int> stored;
        int sequences = 0;
    };

    // One connect from an empty store, with the link cut at `drop` (or not),
    // run until a sequence completes on a link that stayed up.
    Outcome connectThrough(std::optional<DropPoint> drop) {
        QTemporaryDir folder;
        Database::setDocumentsDirectoryOverride(folder.path());
        next = 0;
        inFlight.reset();
        relay.drop = drop;
        relay.dropped = false;
        relay.cuts = 0;
        relay.bytesFromRadio = relay.bytesTowardsRadio = 0;
        std::unique_ptr<AppLink> link;
        if (GetParam() == Transport::Tcp) {
            link = std::make_unique<TcpAppLink>(relay);
        } else {
            link = std::make_unique<SerialAppLink>(relay);
        }

        // The radio answers every request the link lets through, and a cut
        // fails the ones it stops: none may end by its time-out.
        const RequestTimeouts timeouts = testing_support::answeredTimeouts();
        Outcome outcome;
        std::optional<qint64> noticedAfterMs;
        const Connection *listened = nullptr;
        for (int attempt = 0; attempt < 10; ++attempt) {
            EXPECT_TRUE(link->ensureConnected()) << "the link did not come back";
            if (!link->connection().isConnected()) break;
            Connection &connection = link->connection();
            connection.setRequestTimeouts(timeouts);
            ConnectionManager::setCurrentConnection(&connection);
            if (listened != &connection) {
                listened = &connection;
                connection.on(std::string("disconnected"), [this, &noticedAfterMs](const std::any &) {
                    if (relay.cuts > 0 && !noticedAfterMs) noticedAfterMs = relay.droppedAt.elapsed();
                });
            }

            ConnectSequence sequence;
            sequence.usbSettleDelay = 0ms;
            sequence.selfInfoTimeout = timeouts.radioDefault;
            bool failed = false;
            sequence.onStep = [&failed](const QString &, const ConnectSequence::StepOutcome &step) {
                if (step.failure) failed = true;
            };
            ++outcome.sequences;
            // Nothing hangs: every request has a bound, and so has the sequence.
            await(sequence.run(connection), 30s);
            if (!failed && connection.isConnected() && !relay.dropped) break;
            // A sequence cut short ends with the link down; it comes back.
            EXPECT_TRUE(runUntil([&] { return !connection.isConnected() || !relay.dropped; }, 5s));
        }
        if (relay.cuts > 0) {
            // The app notices the cut at once, not when a request times out.
            EXPECT_TRUE(noticedAfterMs.has_value()) << "the drop went unnoticed";
            if (noticedAfterMs) {
                EXPECT_LT(*noticedAfterMs, timeouts.getDeviceInfo.count());
            }
        }

        const QString file = folder.filePath(
            QStringLiteral("trellune_%1.sqlite").arg(QString::fromLatin1(radio.state().publicKey.toHex())));
        await(DatabaseManager::resetForTesting());
        outcome.contacts = sqlite_check::texts(file, QStringLiteral("SELECT hex(public_key) || ' ' || adv_name || ' ' "
                                                                    "|| type FROM contacts ORDER BY public_key"))
                               .join(QLatin1Char('\n'));
        outcome.channels =
            sqlite_check::texts(file, QStringLiteral("SELECT channel_idx || ' ' || name || ' ' || hex(secret) "
                                                     "FROM channels ORDER BY channel_idx"))
                .join(QLatin1Char('\n'));
        const QStringList texts = sqlite_check::texts(
            file, QStringLiteral("SELECT text FROM contact_messages UNION ALL SELECT text FROM channel_messages"));
        static const QRegularExpression tokenPattern(QStringLiteral("msg-(\\d{4})\\."));
        for (const QString &text : texts) {
            const auto match = tokenPattern.match(text);
            if (match.hasMatch()) ++outcome.stored[match.captured(1).toInt()];
        }
        QStringList sorted = texts;
        sorted.sort();
        outcome.messages = sorted.join(QLatin1Char('\n'));
        EXPECT_EQ(sqlite_check::integrity(file), QStringLiteral("ok"));
        ConnectionManager::resetForTesting();
        return outcome;
    }

    FakeRadio radio;
    Relay relay{radio};
    QList<QByteArray> messages;
    int next = 0;
    std::optional<int> inFlight;
};

TEST_P(LinkDrop, EveryDropEndsInTheStateOfACleanConnect) {
    const Outcome clean = connectThrough(std::nullopt);
    ASSERT_EQ(clean.stored.size(), messages.size());
    ASSERT_FALSE(clean.contacts.isEmpty());
    ASSERT_FALSE(clean.channels.isEmpty());
    const qint64 fromRadio = relay.bytesFromRadio;
    const qint64 towardsRadio = relay.bytesTowardsRadio;

    const int drops = faultScale("TRELLUNE_FAULT_DROPS", 20);
    std::mt19937 random(GetParam() == Transport::Tcp ? 0x7C9 : 0x5E41);
    int reconnects = 0;
    for (int i = 0; i < drops; ++i) {
        DropPoint drop;
        drop.towardsRadio = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        drop.afterBytes =
            std::uniform_int_distribution<qint64>(0, drop.towardsRadio ? towardsRadio - 1 : fromRadio - 1)(random);
        SCOPED_TRACE(testing::Message() << "drop " << i
                                        << (drop.towardsRadio ? " towards the radio" : " from the radio") << " after "
                                        << drop.afterBytes << " bytes");
        const Outcome outcome = connectThrough(drop);
        reconnects += outcome.sequences - 1;
        for (int m = 0; m < messages.size(); ++m)
            EXPECT_EQ(outcome.stored.value(m), 1) << "message " << m;
        EXPECT_EQ(outcome.contacts, clean.contacts);
        EXPECT_EQ(outcome.channels, clean.channels);
        EXPECT_EQ(outcome.messages, clean.messages);
        if (HasFailure()) break;
    }
    std::cout << drops << " drops over " << (GetParam() == Transport::Tcp ? "TCP" : "serial") << ", " << reconnects
              << " reconnects\n";
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkDrop, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return info.param == Transport::Tcp ? "Tcp" : "Serial"; });

} // namespace
