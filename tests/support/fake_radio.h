#pragma once

#include "support/fake_radio_state.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>

// A companion radio on 127.0.0.1 for tests and benchmarks. It speaks the
// stream framing from the radio's side (frames towards it start with '<', its
// own with '>'), records every frame it receives, and answers each command
// through the handler registered for the command's code.
//
// Out of the box it behaves like a small radio: it answers the device and
// self information, clock, battery, contact table, channel slot, flood scope,
// text message, waiting-message, local command-line, trace and radio
// statistics commands from
// `state()`, and every other command with the "unsupported command" error. It
// also answers the self-advert, advert-path and find-me tune commands, exports
// adverts (its own and its contacts') and signs data with stand-in signatures, keeps the name,
// radio parameters, PIN and path hash mode it is sent, and sends the state's
// timed pushes on each new link. The state's remote nodes answer logins,
// status, telemetry, binary requests and command lines sent to them. Tests replace or add handlers per code, script
// fixed replies, make the radio go silent, drop the link, switch it off and bring it back.
class FakeRadio : public QObject {
    Q_OBJECT
public:
    // Gets each received frame whose first byte is the handler's code.
    using Handler = std::function<void(const QByteArray &frame)>;

    explicit FakeRadio(QObject *parent = nullptr);
    ~FakeRadio() override;

    // Starts listening: on a free port the first time, on the same port when
    // the radio comes back after stop(). Returns false when it cannot listen.
    bool start();
    // Switches the radio off: drops the link and stops listening, so that
    // connecting is refused until start().
    void stop();
    bool isListening() const { return _server.isListening(); }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return _port; }
    // "127.0.0.1:PORT", as the probe takes it.
    QString address() const;

    // The link. A new client replaces the current one.
    bool hasClient() const { return _client != nullptr; }
    // Drops the current link; the radio keeps listening.
    void closeLink();

    // Every frame received, in order (payloads, without the stream framing).
    const QList<QByteArray> &receivedFrames() const { return _received; }
    QList<QByteArray> receivedFrames(int commandCode) const;
    void clearReceivedFrames() { _received.clear(); }
    // Bytes that arrived outside a '<' frame.
    int strayByteCount() const { return _strayBytes; }

    // Answers.
    void setHandler(int commandCode, Handler handler);
    // Answers the command with these frames, in order, every time.
    void setReplies(int commandCode, QList<QByteArray> replies);
    // Leaves the command unanswered.
    void ignore(int commandCode);
    // Restores the built-in behaviour of the code.
    void resetHandler(int commandCode);
    // A silent radio records what it receives and answers nothing.
    void setSilent(bool silent) { _silent = silent; }
    bool isSilent() const { return _silent; }

    // Sends one frame (a response or push) with the stream framing.
    void send(const QByteArray &payload);
    void send(const QList<QByteArray> &payloads);
    // Sends bytes as they are.
    void sendRaw(const QByteArray &bytes);

    FakeRadioState &state() { return _state; }
    const FakeRadioState &state() const { return _state; }

Q_SIGNALS:
    void frameReceived(const QByteArray &frame);
    // Each frame sent (the payload, without the stream framing).
    void frameSent(const QByteArray &frame);
    void clientConnected();
    void clientDisconnected();

private:
    void onNewConnection();
    void onReadyRead();
    void handleFrame(const QByteArray &frame);
    void installDefaultHandlers();
    // Answers a command of the radio's own command line (see FakeRadioState).
    void answerLocalCliCommand(const QByteArray &frame);
    // Queues the reply of a remote command line sent to a contact.
    void answerCliCommand(const QByteArray &frame);
    // The radio tools' commands (see FakeRadioState::trace and noiseFloors).
    void answerTrace(const QByteArray &frame);
    void answerStats(const QByteArray &frame);
    static constexpr int kUnsupportedCommandError = 1;
    Handler defaultHandler(int commandCode);
    // The settings commands' handlers (fake_radio_settings.cpp).
    Handler settingsHandler(int commandCode);
    // Login, status, telemetry and binary requests to the remote nodes
    // (fake_radio_remote.cpp); none for another code.
    Handler remoteNodeHandler(int commandCode);
    // Answers a command line sent to a remote node; false when the key
    // prefix is no remote node's.
    bool answerRemoteNodeCommand(const QByteArray &keyPrefix, const QString &text);
    bool isRemoteNode(const QByteArray &keyOrPrefix) const;
    // The node whose key starts with `keyOrPrefix`, unless it leaves `kind`
    // unanswered.
    FakeRemoteNode *remoteNode(const QByteArray &keyOrPrefix, const QString &kind);
    // Node discovery and the anonymous regions request (fake_radio_discovery.cpp).
    void answerNodeDiscover(const QByteArray &frame);
    void answerAnonRequest(const QByteArray &frame);
    // The own advert's export (17) and signing (33, 34, 35): fake_radio_signing.cpp.
    Handler signingHandler(int commandCode);
    // Schedules the state's timed pushes for the link just opened.
    void startTimedPushes();

    QTcpServer _server;
    quint16 _port = 0;
    QPointer<QTcpSocket> _client;
    QByteArray _buffer;
    QList<QByteArray> _received;
    int _strayBytes = 0;
    QHash<int, Handler> _handlers;
    // The data taken in for signing since the last start.
    QByteArray _signing;
    bool _silent = false;
    FakeRadioState _state;
    int _statsAnswered = 0;
};
