/*
 * Acts as a radio on a local TCP port and talks to one client at a time. Incoming bytes gather in
 * a buffer, are cut into frames and go to the handler registered for the frame's first byte, the
 * command code. The default handlers read and change one shared state, so a later command sees
 * what an earlier one set, and a test can alter that state or swap handlers between commands.
 * Answers are framed on their way out and dropped when no client is connected.
 */
#include "support/fake_radio.h"

#include "support/fake_radio_frames.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kUnsupportedCommand = 1;
constexpr int kNotFound = 2;

// Little endian: the bytes 10 27 00 00 (hex) give 10000. Callers check the frame's length first,
// because at() must not be given an offset past the end. Signed fields cast the result, so FF FF
// FF FF becomes -1.
uint32_t readUInt32(const QByteArray &frame, int offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(frame.at(offset + i))) << (8 * i);
    return value;
}
} // namespace

FakeRadio::FakeRadio(QObject *parent) : QObject(parent) {
    connect(&_server, &QTcpServer::newConnection, this, &FakeRadio::onNewConnection);
    installDefaultHandlers();
}

FakeRadio::~FakeRadio() { stop(); }

bool FakeRadio::start() {
    if (_server.isListening()) return true;
    if (!_server.listen(QHostAddress::LocalHost, _port)) return false;
    // The port actually bound is kept, so a start after a stop listens at the address clients
    // already know.
    _port = _server.serverPort();
    return true;
}

void FakeRadio::stop() {
    closeLink();
    _server.close();
}

QString FakeRadio::address() const { return QStringLiteral("%1:%2").arg(host()).arg(_port); }

void FakeRadio::closeLink() {
    if (!_client) return;
    QTcpSocket *client = _client;
    // The pointer is cleared and the socket's signals are cut before close(), otherwise the
    // disconnected handler could run as well and clientDisconnected would be emitted twice.
    _client = nullptr;
    client->disconnect(this);
    client->close();
    // Deletion waits for the event loop because a command handler may close the link while the
    // socket's own readyRead is still being delivered.
    client->deleteLater();
    _buffer.clear();
    Q_EMIT clientDisconnected();
}

void FakeRadio::onNewConnection() {
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        // The newest connection wins: the previous link is closed, with its clientDisconnected,
        // before clientConnected is emitted for this one.
        closeLink();
        _client = socket;
        _buffer.clear();
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, &FakeRadio::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (_client != socket) return;
            _client = nullptr;
            socket->deleteLater();
            _buffer.clear();
            Q_EMIT clientDisconnected();
        });
        Q_EMIT clientConnected();
        startTimedPushes();
    }
}

void FakeRadio::onReadyRead() {
    if (!_client) return;
    _buffer.append(_client->readAll());
    // The radio's side of the framing, written apart from the application's
    // unframer so that a fault there cannot hide in both.
    while (_buffer.size() >= 3) {
        // Bytes ahead of a frame marker are dropped one at a time and counted, so reading picks up
        // again at the next '<'.
        if (_buffer.at(0) != '<') {
            ++_strayBytes;
            _buffer.remove(0, 1);
            continue;
        }
        // The length is little endian and leaves out the three header bytes: '<' 05 00 announces 5
        // payload bytes, and the frame takes 8 from the buffer.
        const int length = uint8_t(_buffer.at(1)) | (uint8_t(_buffer.at(2)) << 8);
        // An incomplete frame stays in the buffer until a later readyRead brings the rest.
        if (_buffer.size() < length + 3) break;
        const QByteArray frame = _buffer.mid(3, length);
        // Taken out before it is handled, since the handler may close the link, which clears the
        // buffer. The check after the call ends the loop in that case.
        _buffer.remove(0, length + 3);
        handleFrame(frame);
        if (!_client) return;
    }
}

void FakeRadio::handleFrame(const QByteArray &frame) {
    _received.append(frame);
    Q_EMIT frameReceived(frame);
    // Comes after recording and emitting, so a test still sees the commands that a silent radio
    // leaves unanswered.
    if (_silent || frame.isEmpty()) return;
    const int code = uint8_t(frame.at(0));
    auto it = _handlers.constFind(code);
    if (it == _handlers.constEnd()) {
        send(FakeRadioFrames::error(kUnsupportedCommand));
        return;
    }
    // An entry holding an empty handler means no answer at all, unlike a missing entry, which gets
    // the unsupported error above.
    if (*it) (*it)(frame);
}

void FakeRadio::answerLocalCliCommand(const QByteArray &frame) {
    // "<sequence>|<command>", ended by a zero byte.
    QByteArray body = frame.mid(1);
    if (const auto end = body.indexOf('\0'); end >= 0) body.truncate(end);
    const QString text = QString::fromUtf8(body);
    const auto bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) return send(FakeRadioFrames::error(6));
    const QString command = text.mid(bar + 1);
    // A scripted error comes before replies and stored values, so a "set" that fails this way
    // stores nothing.
    if (const auto error = _state.localCliErrors.constFind(command); error != _state.localCliErrors.constEnd())
        return send(FakeRadioFrames::error(*error));
    QString reply = _state.localCliReplies.value(command, _state.localCliDefaultReply);
    // Without a scripted reply the radio keeps what "set NAME VALUE" sets and
    // answers it to "get NAME".
    if (!_state.localCliReplies.contains(command)) {
        // For example "7|set name Hill" stores Hill under name and answers "7|> OK"; after that
        // "8|get name" answers "8|> Hill". A "get" of a name that was not set keeps the default
        // reply.
        if (command.startsWith(QLatin1String("set "))) {
            const QString rest = command.mid(4);
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            // Only the first blank splits, so a value may contain blanks. Without one, left(-1)
            // returns the whole rest as the name, and the value stored is empty.
            _state.localCliValues.insert(rest.left(blank), blank < 0 ? QString() : rest.mid(blank + 1));
            reply = QStringLiteral("OK");
        } else if (command.startsWith(QLatin1String("get ")) && _state.localCliValues.contains(command.mid(4))) {
            reply = _state.localCliValues.value(command.mid(4));
        }
    }
    send(FakeRadioFrames::response(29, (text.left(bar + 1) + QStringLiteral("> ") + reply).toUtf8()));
}

// The frame carries a 6-byte key prefix at offset 7 and the text from offset 13; the caller has
// already refused frames shorter than 13 bytes. A remote node gets the first chance to answer.
// Otherwise a command without a bar, without a scripted reply or for an unknown contact is met
// with silence.
void FakeRadio::answerCliCommand(const QByteArray &frame) {
    const QByteArray keyPrefix = frame.mid(7, 6);
    const QString text = QString::fromUtf8(frame.mid(13));
    if (answerRemoteNodeCommand(keyPrefix, text)) return;
    const auto bar = text.indexOf(QLatin1Char('|'));
    const auto reply = _state.cliReplies.constFind(text.mid(bar + 1));
    if (bar < 0 || reply == _state.cliReplies.constEnd()) return;
    const bool known =
        std::any_of(_state.contacts.cbegin(), _state.contacts.cend(),
                    [&keyPrefix](const FakeRadioContact &entry) { return entry.publicKey.startsWith(keyPrefix); });
    if (!known) return;
    // The reply is not sent directly: it joins the waiting messages under the command's own
    // sequence prefix, and the push that follows tells the client to fetch it with command 10.
    _state.waitingMessages.append(
        FakeRadioFrames::contactMessage(keyPrefix, 1, _state.time, text.left(bar + 1) + *reply));
    send(FakeRadioFrames::messageWaiting());
}

QList<QByteArray> FakeRadio::receivedFrames(int commandCode) const {
    QList<QByteArray> frames;
    for (const auto &frame : _received) {
        if (!frame.isEmpty() && uint8_t(frame.at(0)) == commandCode) frames.append(frame);
    }
    return frames;
}

void FakeRadio::setHandler(int commandCode, Handler handler) { _handlers.insert(commandCode, std::move(handler)); }

void FakeRadio::setReplies(int commandCode, QList<QByteArray> replies) {
    setHandler(commandCode, [this, replies = std::move(replies)](const QByteArray &) { send(replies); });
}

// The empty handler has to stay in the table; removing the entry would make the radio answer with
// an error instead.
void FakeRadio::ignore(int commandCode) { _handlers.insert(commandCode, Handler()); }

// Undoes setHandler, setReplies and ignore. A code without a default loses its entry and is
// answered as unsupported.
void FakeRadio::resetHandler(int commandCode) {
    if (Handler handler = defaultHandler(commandCode)) {
        _handlers.insert(commandCode, std::move(handler));
    } else {
        _handlers.remove(commandCode);
    }
}

// The header is '>' and the payload length, low byte first: 300 bytes (0x012C) are announced as 2C
// 01. frameSent is emitted only when there is a client to receive the frame.
void FakeRadio::send(const QByteArray &payload) {
    QByteArray bytes;
    bytes.reserve(payload.size() + 3);
    bytes.append('>');
    bytes.append(char(payload.size() & 0xFF));
    bytes.append(char((payload.size() >> 8) & 0xFF));
    bytes.append(payload);
    sendRaw(bytes);
    if (_client) Q_EMIT frameSent(payload);
}

void FakeRadio::send(const QList<QByteArray> &payloads) {
    for (const auto &payload : payloads)
        send(payload);
}

void FakeRadio::sendRaw(const QByteArray &bytes) {
    if (_client) _client->write(bytes);
}

// Besides the commands the class comment names, the radio keeps contacts added
// or updated, resets a contact's path and keeps its advert position.
void FakeRadio::installDefaultHandlers() {
    // A code needs an entry in these lists as well as a handler in defaultHandler; with the
    // handler alone it is answered as unsupported until resetHandler is called for it.
    for (int code : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 17, 20, 22, 23, 24, 26, 27,
                     30, 31, 32, 33, 34, 35, 36, 37, 39, 42, 50, 51, 54, 55, 56, 57, 61, 63, 66, 99})
        resetHandler(code);
    resetHandler(64);
    for (int code : {12, 19, 38, 40, 41, 58, 59, 60})
        resetHandler(code);
}

// Builds the handler for a code, or returns an empty one when there is none. The handlers look at
// _state when a command arrives, not when they are installed, so changes a test makes later still
// take effect.
FakeRadio::Handler FakeRadio::defaultHandler(int commandCode) {
    using namespace FakeRadioFrames;
    switch (commandCode) {
    case 1: // app start
        return [this](const QByteArray &) { send(selfInfo(_state)); };
    case 2: // send text message
        return [this](const QByteArray &frame) {
            if (frame.size() < 13) return send(error(6));
            const uint32_t ackCode = _state.nextAckCode++;
            // Goes out first because it gives the client the ack code that a confirmation then
            // refers to. Each accepted message takes a new code, command-line texts included.
            send(sent(0, ackCode, _state.suggestedTimeoutMs));
            if (uint8_t(frame.at(1)) == 1) answerCliCommand(frame);
            if (_state.confirmSends) send(sendConfirmed(ackCode));
        };
    case 3: // send channel text message
        return [this](const QByteArray &frame) { send(frame.size() < 7 ? error(6) : ok()); };
    // The code byte and the fields listed below add up to 1 + 32 + 1 + 1 + 1 + 64 + 32 + 4 + 4 + 4
    // = 144 bytes, or 148 with the last-modified time.
    case 9: // add or update contact
        return [this](const QByteArray &frame) {
            // Key, type, flags, path length, 64-byte path, 32-byte name, last
            // advert, latitude, longitude, and maybe the last-modified time.
            if (frame.size() != 144 && frame.size() != 148) return send(error(6));
            FakeRadioContact entry;
            entry.publicKey = frame.mid(1, 32);
            entry.type = uint8_t(frame.at(33));
            entry.flags = uint8_t(frame.at(34));
            entry.outPathLen = uint8_t(frame.at(35));
            entry.outPath = frame.mid(36, 64);
            // Going through constData() ends the name at its first zero byte, which drops the
            // padding; a name that fills all 32 bytes is kept whole.
            entry.name = QString::fromUtf8(frame.mid(100, 32).constData());
            entry.lastAdvert = readUInt32(frame, 132);
            entry.latitude = int32_t(readUInt32(frame, 136));
            entry.longitude = int32_t(readUInt32(frame, 140));
            // Without a time in the frame the contact is stamped with the radio's stored time.
            entry.lastModified = frame.size() == 148 ? readUInt32(frame, 144) : _state.time;
            // The full key identifies a contact, so an update overwrites the entry in its place
            // and the order of the list holds.
            auto existing =
                std::find_if(_state.contacts.begin(), _state.contacts.end(),
                             [&entry](const FakeRadioContact &c) { return c.publicKey == entry.publicKey; });
            if (existing != _state.contacts.end()) {
                *existing = entry;
            } else {
                _state.contacts.append(entry);
            }
            send(ok());
        };
    case 8: // set advert name
        return [this](const QByteArray &frame) {
            _state.name = QString::fromUtf8(frame.mid(1));
            send(ok());
        };
    case 11: // set radio parameters: kHz, Hz, spreading factor, coding rate, maybe client repeat
        return [this](const QByteArray &frame) {
            if (frame.size() < 11) return send(error(6));
            _state.radioFrequencyKhz = readUInt32(frame, 1);
            _state.radioBandwidthHz = readUInt32(frame, 5);
            _state.radioSpreadingFactor = uint8_t(frame.at(9));
            _state.radioCodingRate = uint8_t(frame.at(10));
            // A frame without this byte leaves the earlier client repeat setting as it was.
            if (frame.size() > 11) _state.clientRepeat = uint8_t(frame.at(11));
            send(ok());
        };
    case 37: // set device PIN
        return [this](const QByteArray &frame) {
            if (frame.size() < 5) return send(error(6));
            _state.blePin = readUInt32(frame, 1);
            send(ok());
        };
    case 61: // set path hash mode
        return [this](const QByteArray &frame) {
            if (frame.size() < 3) return send(error(6));
            _state.pathHashMode = uint8_t(frame.at(2));
            send(ok());
        };
    case 13: // reset path
        return [this](const QByteArray &frame) {
            // A frame that is too short yields a shorter key, which equals no full key and so ends
            // in the not-found error.
            const QByteArray key = frame.mid(1, 32);
            for (auto &entry : _state.contacts) {
                if (entry.publicKey != key) continue;
                // Only the length is reset, to 0xFF; the bytes in outPath stay.
                entry.outPathLen = 0xFF;
                return send(ok());
            }
            send(error(kNotFound));
        };
    case 14: // set advert position
        return [this](const QByteArray &frame) {
            if (frame.size() < 9) return send(error(6));
            _state.advertLatitude = int32_t(readUInt32(frame, 1));
            _state.advertLongitude = int32_t(readUInt32(frame, 5));
            send(ok());
        };
    case 10: // sync next message
        return [this](const QByteArray &) {
            // Each message is handed out once, oldest first, so a client repeats the command until
            // it is told there are no more.
            send(_state.waitingMessages.isEmpty() ? noMoreMessages() : _state.waitingMessages.takeFirst());
        };
    case 15: // remove contact
        return [this](const QByteArray &frame) {
            const QByteArray key = frame.mid(1, 32);
            const auto removed =
                _state.contacts.removeIf([&key](const FakeRadioContact &entry) { return entry.publicKey == key; });
            send(removed > 0 ? ok() : error(kNotFound));
        };
    case 54: // set flood scope
        return [this](const QByteArray &) { send(ok()); };
    case 36: // send trace path
        return [this](const QByteArray &frame) { answerTrace(frame); };
    case 56: // get statistics
        return [this](const QByteArray &frame) { answerStats(frame); };
    case 66: // the radio's own command line
        return [this](const QByteArray &frame) { answerLocalCliCommand(frame); };
    case 23: // export the private key
        return [this](const QByteArray &) { send(_state.privateKey ? response(14, *_state.privateKey) : disabled()); };
    case 24: // import the private key
        return [this](const QByteArray &frame) {
            // A radio without a private key refuses the import just as it refuses the export, so a
            // key can be replaced this way but not added.
            if (!_state.privateKey) return send(disabled());
            if (frame.size() != 1 + 64) return send(error(6));
            _state.privateKey = frame.mid(1);
            send(ok());
        };
    case 51: // factory reset: the radio says nothing and starts again
        // The do-nothing handler keeps the radio quiet, where a missing one would answer with an
        // error. The state is not reset here.
        return [](const QByteArray &) {};
    case 55: // control data: a node discover request
        return [this](const QByteArray &frame) { answerNodeDiscover(frame); };
    case 57: // anonymous request to a node
        return [this](const QByteArray &frame) { answerAnonRequest(frame); };
    case 63: // set the default flood scope: a 31-byte name and the key; the code alone clears it
        return [this](const QByteArray &frame) {
            if (frame.size() == 1) {
                _state.defaultFloodScopeName.reset();
                _state.defaultFloodScopeKey = QByteArray(16, '\0');
                return send(ok());
            }
            // The full form is 48 bytes: the code, the name at 1 to 31 and the key at 32 to 47.
            if (frame.size() != 1 + 31 + 16) return send(error(6));
            _state.defaultFloodScopeName = QString::fromUtf8(frame.mid(1, 31).constData());
            _state.defaultFloodScopeKey = frame.mid(32, 16);
            send(ok());
        };
    case 64: // get default flood scope
        return [this](const QByteArray &) {
            send(defaultFloodScope(_state.defaultFloodScopeName, _state.defaultFloodScopeKey));
        };
    case 4: // get contacts
        return [this](const QByteArray &) {
            QList<QByteArray> frames;
            frames.reserve(_state.contacts.size() + 2);
            // The count goes out ahead of the contacts and again behind them, so three contacts
            // make five frames.
            frames.append(contactsStart(_state.contacts.size()));
            for (const auto &entry : _state.contacts)
                frames.append(contact(entry));
            frames.append(endOfContacts(_state.contacts.size()));
            send(frames);
        };
    case 5: // get device time
        return [this](const QByteArray &) {
            // Without an offset the clock stands still at the stored time, which keeps answers
            // predictable; with one it runs along with the system clock.
            if (!_state.clockOffsetSeconds) return send(currentTime(_state.time));
            send(currentTime(uint32_t(QDateTime::currentSecsSinceEpoch() + *_state.clockOffsetSeconds)));
        };
    case 6: // set device time
        return [this](const QByteArray &frame) {
            if (frame.size() < 5) return send(error(6));
            _state.time = readUInt32(frame, 1);
            // A running clock keeps running from the new time: setting it 1000 seconds ahead of
            // the system clock makes the offset 1000.
            if (_state.clockOffsetSeconds)
                _state.clockOffsetSeconds = int64_t(_state.time) - QDateTime::currentSecsSinceEpoch();
            send(ok());
        };
    case 99: // play the find-me tune
        return [this](const QByteArray &) { send(ok()); };
    case 20: // battery and storage
        return [this](const QByteArray &) { send(batteryAndStorage(_state)); };
    case 22: // device query
        return [this](const QByteArray &) { send(deviceInfo(_state)); };
    case 30: // get contact by key
        return [this](const QByteArray &frame) {
            const QByteArray key = frame.mid(1, 32);
            for (const auto &entry : _state.contacts) {
                if (entry.publicKey == key) return send(contact(entry));
            }
            send(error(kNotFound));
        };
    case 31: // get channel
        return [this](const QByteArray &frame) {
            // A missing index byte becomes -1 and falls under the same range check as an index
            // beyond the last channel.
            const int index = frame.size() > 1 ? uint8_t(frame.at(1)) : -1;
            if (index < 0 || index >= _state.channels.size()) return send(error(kNotFound));
            send(channelInfo(index, _state.channels.at(index)));
        };
    case 32: // set channel
        return [this](const QByteArray &frame) {
            // 50 bytes are the code, the index, a 32-byte name and a 16-byte secret. Only slots
            // that already exist can be written; the command does not add channels.
            const int index = frame.size() == 50 ? uint8_t(frame.at(1)) : -1;
            if (index < 0 || index >= _state.channels.size()) return send(error(kNotFound));
            FakeRadioChannel &channel = _state.channels[index];
            channel.name = QString::fromUtf8(frame.mid(2, 32).constData());
            channel.secret = frame.mid(34, 16);
            send(ok());
        };
    case 7: // send self advert
        return [this](const QByteArray &) { send(ok()); };
    case 42: // get advert path
        return [this](const QByteArray &frame) {
            // The key starts at offset 2; the byte between it and the code is not looked at.
            const auto heard = _state.advertPaths.constFind(frame.mid(2, 32));
            if (heard == _state.advertPaths.constEnd()) return send(error(kNotFound));
            send(advertPath(_state.time, heard->pathLen, heard->path));
        };
    default:
        // Codes without a case above are offered to three further groups in turn, and the first
        // handler found is used. If the last group has none either, the empty result tells
        // resetHandler to remove the entry.
        if (Handler handler = settingsHandler(commandCode)) return handler;
        if (Handler handler = remoteNodeHandler(commandCode)) return handler;
        return signingHandler(commandCode);
    }
}

void FakeRadio::startTimedPushes() {
    for (const auto &push : _state.pushes) {
        // The link and the push are captured by value, so a push set up for one client is not sent
        // to the next, and later edits of the list do not touch it. With a delay of 100 and a
        // repeat of 50 the frame goes out about 100, 150 and 200 ms after connecting.
        QTimer::singleShot(push.delayMs, this, [this, client = _client, push] {
            if (!_client || _client != client) return;
            send(push.frame);
            if (push.repeatEveryMs <= 0) return;
            // Repeats until the link it was started for goes.
            auto *repeat = new QTimer(client);
            // The timer belongs to the socket and is deleted with it, but that deletion is
            // deferred when a link closes, so a tick in between still has to check the link.
            connect(repeat, &QTimer::timeout, this, [this, client, frame = push.frame] {
                if (_client && _client == client) send(frame);
            });
            repeat->start(push.repeatEveryMs);
        });
    }
}
