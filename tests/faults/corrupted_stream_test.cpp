// Bytes corrupted on the wire: in a long session (a connect sequence that
// drains many waiting messages over TCP) one of the radio's bytes has a bit
// flipped, is dropped, or a chunk of bytes arrives twice, at a random point.
// The stream resynchronises and the app goes on: the file stays sound, no row
// is half-written, and every message whose frame the corruption did not touch
// is stored exactly once, however long the frame the corruption made up.
// (A corrupted frame that still parses is stored as what it says: the framing
// carries no checksum.) TRELLUNE_FAULT_CORRUPTIONS sizes the run.
#include "fault_scale.h"
#include "link_relay.h"
#include "sqlite_check.h"
#include "waiting_messages.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/message_sync.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <iostream>
#include <random>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

enum class Corruption { FlippedBit, DroppedByte, DuplicatedChunk };

struct Damage {
    Corruption kind = Corruption::FlippedBit;
    qint64 at = 0;
    int bit = 0;
    int chunk = 1;
    // The stream bytes it touches.
    qint64 end() const { return at + (kind == Corruption::DuplicatedChunk ? chunk : 1); }
};

class CorruptedStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(radio.start());
        messages = waitingMessages(radio, 3, 4, faultScale("TRELLUNE_FAULT_MESSAGES", 40));
        radio.setHandler(10, [this](const QByteArray &) {
            radio.send(next < messages.size() ? messages[next++] : FakeRadioFrames::noMoreMessages());
        });
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                appSide = socket;
                relay.open();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { relay.fromApp(socket->readAll()); });
            }
        });
        relay.toApp = [this](const QByteArray &bytes) {
            if (appSide) appSide->write(bytes);
        };
        relay.cutAppSide = [] {};
        relay.onFrameSent = [this](const FrameCounter::Frame &frame) {
            const int index = int(messages.indexOf(frame.payload));
            if (index >= 0) frameOf[index] = frame;
        };
    }

    void TearDown() override {
        ConnectionManager::resetForTesting();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    struct Outcome {
        QHash<int, int> stored;
        QStringList strayTexts;
        QString contacts, channels;
        long long halfWritten = 0;
    };

    Outcome session(std::optional<Damage> damage) {
        QTemporaryDir folder;
        Database::setDocumentsDirectoryOverride(folder.path());
        next = 0;
        frameOf.clear();
        relay.bytesFromRadio = relay.bytesTowardsRadio = 0;
        relay.corrupt = [damage](const QByteArray &bytes, qint64 at) {
            if (!damage || damage->at < at || damage->at >= at + bytes.size()) return bytes;
            QByteArray out = bytes;
            const qsizetype i = damage->at - at;
            switch (damage->kind) {
            case Corruption::FlippedBit: out[i] = char(out[i] ^ (1 << damage->bit)); break;
            case Corruption::DroppedByte: out.remove(i, 1); break;
            case Corruption::DuplicatedChunk: out.insert(i, out.mid(i, damage->chunk)); break;
            }
            return out;
        };

        TCPConnection connection(false, QStringLiteral("127.0.0.1"), server.serverPort());
        RequestTimeouts timeouts;
        const std::chrono::milliseconds each(2000);
        timeouts.getDeviceInfo = timeouts.setDeviceTime = timeouts.getBatteryAndStorage = each;
        timeouts.getContact = timeouts.getContacts = timeouts.getChannel = timeouts.getChannelsFast = each;
        timeouts.setFloodScope = timeouts.radioDefault = timeouts.syncNextMessage = each;
        connection.setRequestTimeouts(timeouts);
        await(connection.connect());
        ConnectionManager::setCurrentConnection(&connection);
        ConnectSequence sequence;
        sequence.selfInfoTimeout = each;
        // The app never crashes and nothing hangs.
        await(sequence.run(connection), 60s);
        // A drain cut short by a lost reply goes on with the next sync, as the
        // app's next message-waiting push or connect starts it.
        MessageSync sync;
        for (int round = 0; round < 5 && next < messages.size() && connection.isConnected(); ++round)
            await(sync.syncMessages(false), 60s);
        EXPECT_EQ(next, messages.size()) << "the drain did not complete";
        await(connection.disconnect());
        ConnectionManager::setCurrentConnection(nullptr);

        const QString file = folder.filePath(
            QStringLiteral("trellune_%1.sqlite").arg(QString::fromLatin1(radio.state().publicKey.toHex())));
        await(DatabaseManager::resetForTesting());
        Outcome outcome;
        EXPECT_EQ(sqlite_check::integrity(file), QStringLiteral("ok"));
        outcome.halfWritten = sqlite_check::scalar(
            file, QStringLiteral("SELECT (SELECT COUNT(*) FROM contact_messages WHERE text IS NULL OR \"from\" IS NULL "
                                 "OR \"to\" IS NULL OR sender_timestamp IS NULL OR timestamp IS NULL) + "
                                 "(SELECT COUNT(*) FROM channel_messages WHERE text IS NULL OR channel_secret IS NULL "
                                 "OR sender_timestamp IS NULL OR timestamp IS NULL)"));
        static const QRegularExpression whole(QStringLiteral("^(hello |Ann: )msg-(\\d{4})\\.$"));
        const QStringList texts = sqlite_check::texts(
            file, QStringLiteral("SELECT text FROM contact_messages UNION ALL SELECT text FROM channel_messages"));
        for (const QString &text : texts) {
            const auto match = whole.match(text);
            if (match.hasMatch()) {
                ++outcome.stored[match.captured(2).toInt()];
            } else {
                outcome.strayTexts << text;
            }
        }
        outcome.contacts = sqlite_check::texts(file, QStringLiteral("SELECT hex(public_key) || adv_name FROM contacts "
                                                                    "ORDER BY public_key"))
                               .join(QLatin1Char('\n'));
        outcome.channels = sqlite_check::texts(file, QStringLiteral("SELECT channel_idx || name || hex(secret) FROM "
                                                                    "channels ORDER BY channel_idx"))
                               .join(QLatin1Char('\n'));
        return outcome;
    }

    FakeRadio radio;
    Relay relay{radio};
    QTcpServer server;
    QPointer<QTcpSocket> appSide;
    QList<QByteArray> messages;
    int next = 0;
    QHash<int, FrameCounter::Frame> frameOf;
};

TEST_F(CorruptedStream, TheStreamResynchronisesAndOnlyTheTouchedFrameIsAffected) {
    const Outcome clean = session(std::nullopt);
    ASSERT_EQ(clean.stored.size(), messages.size());
    ASSERT_EQ(frameOf.size(), messages.size());
    // The corruptions fall among the messages, the long part of the session.
    const qint64 drainBegins = frameOf.value(0).begin;
    const qint64 drainEnds = frameOf.value(int(messages.size()) - 1).end;

    const int runs = faultScale("TRELLUNE_FAULT_CORRUPTIONS", 9);
    std::mt19937 random(0xC0AA);
    for (int run = 0; run < runs; ++run) {
        Damage damage;
        damage.kind = Corruption(run % 3);
        damage.at = std::uniform_int_distribution<qint64>(drainBegins, drainEnds - 1)(random);
        damage.bit = std::uniform_int_distribution<int>(0, 7)(random);
        damage.chunk = std::uniform_int_distribution<int>(1, 48)(random);
        if (run == 0) {
            // The high bit of a length: the frame announces 32 KB more than it
            // has and would swallow every later frame.
            damage = {Corruption::FlippedBit, frameOf.value(5).begin + 2, 7, 1};
        }
        SCOPED_TRACE(testing::Message() << "corruption " << int(damage.kind) << " at " << damage.at << " bit "
                                        << damage.bit << " chunk " << damage.chunk);
        const Outcome outcome = session(damage);
        EXPECT_EQ(outcome.halfWritten, 0);
        EXPECT_EQ(outcome.contacts, clean.contacts);
        EXPECT_EQ(outcome.channels, clean.channels);
        int touched = 0;
        for (int m = 0; m < messages.size(); ++m) {
            const FrameCounter::Frame frame = frameOf.value(m);
            if (frame.end > damage.at && frame.begin < damage.end()) {
                // The touched frame: lost, stored as what it now says, or
                // (a duplicated chunk holding it whole) stored twice.
                ++touched;
                EXPECT_LE(outcome.stored.value(m), 2) << "message " << m;
            } else {
                EXPECT_EQ(outcome.stored.value(m), 1) << "message " << m << " was not touched";
            }
        }
        // A made-up row can only come from the touched frames.
        EXPECT_LE(outcome.strayTexts.size(), touched) << outcome.strayTexts.join(QStringLiteral(" | ")).toStdString();
        if (HasFailure()) break;
    }
    std::cout << runs << " corrupted sessions of " << messages.size() << " messages\n";
}

} // namespace
