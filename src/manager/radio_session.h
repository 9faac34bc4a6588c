#pragma once

#include "manager/connect_sequence.h"
#include "manager/received_packet_handler.h"
#include "packets/device_info_response.h"
#include "packets/self_info_response.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class Connection;
class MessageSync;

// The application's session with its radio, which outlives every screen. At
// start it makes the radio used last current (its database opens); for each
// new current connection it runs the connect sequence (identify the radio,
// open its database, listen to its events, read the battery, set the clock,
// sync contacts, channels and waiting messages). While connected it handles
// the radio's events, syncs the messages the radio announces, reads the
// battery on a timer and titles the window after the radio.
//
// Every connection announced gets a generation number, as does the opening
// of the last radio's database at start: work of an older generation stops
// at its next step without touching the session, so that a slow first radio
// can neither become current after a second one nor disconnect it.
class RadioSession : public QObject {
    Q_OBJECT
public:
    explicit RadioSession(QObject *parent = nullptr);
    ~RadioSession() override;

    // The application's own, which the main screen reads; never destroyed.
    static RadioSession &application();

    // Follows the connection (from the first call on) and opens the
    // database of the radio used last, unless a connection announced
    // meanwhile makes its own.
    void start();
    // The current radio's database is open for its lists: since the radio
    // used last was opened at start, or since the latest connection's radio
    // was identified.
    bool isDatabaseReady() const { return _databaseReady; }

    // ---- The radio.
    const std::optional<SelfInfoResponse> &selfInfo() const { return _selfInfo; }
    int maxChannels() const { return _maxChannels; }
    bool isConnected() const;
    std::optional<double> batteryVoltage() const { return _batteryVoltage; }
    std::optional<int> batteryPercentage() const { return _batteryPercentage; }
    // Reads the battery of the connected radio; keeps the last values on failure.
    OwnedTask<void> updateBatteryPercentage();

    // ---- The syncs and their progress.
    bool isContactsSyncing() const { return _contactsSyncing; }
    bool isChannelsSyncing() const { return _channelsSyncing; }
    bool isMessagesSyncing() const { return _messagesSyncing; }
    int contactsTotal() const { return _contactsTotal; }
    int contactsReceived() const { return _contactsReceived; }
    int channelsRead() const { return _channelsRead; }
    // The request layer's syncs, started by the session (pull to refresh).
    void refreshContacts();
    void refreshChannels();

    // ---- Injectable timing (tests and the probe).
    void setBatteryInterval(std::chrono::milliseconds interval);
    void setUsbSettleDelay(std::chrono::milliseconds delay) { _usbSettleDelay = delay; }
    void setSelfInfoTimeout(std::chrono::milliseconds timeout) { _selfInfoTimeout = timeout; }
    void setReceivedPacketDelay(std::chrono::milliseconds delay) { _packets.inboundDelay = delay; }
    // Each completed step of every connect sequence, as the probe prints them.
    void setStepObserver(ConnectSequence::StepObserver observer) { _stepObserver = std::move(observer); }
    // Generation of the latest connection announcement.
    quint64 connectGeneration() const { return _generation; }

Q_SIGNALS:
    // Any value above changed, or the connection.
    void changed();
    // A new connection was announced: what was known of the previous radio
    // is gone, and so is its database until databaseReady().
    void connectionStarted();
    // The current radio's database is open (isDatabaseReady).
    void databaseReady();
    // A connect sequence has finished, or stopped (superseded or failed).
    void connectSequenceFinished(quint64 generation, bool completed);

private:
    OwnedTask<void> initCurrentDatabase();
    void onConnectionChanged(Connection *connection);
    void onConnectionStateChanged(bool connected);
    void reset();
    void setDatabaseReady();
    OwnedTask<void> runConnectSequence(Connection *connection, quint64 generation);
    std::shared_ptr<ConnectSequence> makeSequence(quint64 generation);
    void onIdentified(const SelfInfoResponse &selfInfo, const DeviceInfoResponse &deviceInfo);
    OwnedTask<void> checkOnboarding(QByteArray publicKey, quint64 generation);
    void onStep(const QString &step, const ConnectSequence::StepOutcome &outcome);
    void subscribeToEvents(Connection &connection);
    void setBattery(int milliVolts);
    OwnedTask<void> onSelfInfo(SelfInfoResponse selfInfo);
    OwnedTask<void> syncMessagesOnPush();
    OwnedTask<void> syncContacts();
    OwnedTask<void> syncChannels();
    static void setWindowTitle(const std::optional<QString> &radioName);

    bool _started = false;
    quint64 _generation = 0;
    bool _databaseReady = false;
    std::optional<SelfInfoResponse> _selfInfo;
    int _maxChannels = 0;

    bool _contactsSyncing = false;
    bool _channelsSyncing = false;
    bool _messagesSyncing = false;
    int _contactsTotal = 0;
    int _contactsReceived = 0;
    int _channelsRead = 0;

    std::optional<double> _batteryVoltage;
    std::optional<int> _batteryPercentage;
    QTimer _batteryTimer;

    std::chrono::milliseconds _usbSettleDelay{2000};
    std::chrono::milliseconds _selfInfoTimeout{15000};
    ConnectSequence::StepObserver _stepObserver;
    ReceivedPacketHandler _packets;
    // Shared with the syncs it runs, which may outlive the session.
    std::shared_ptr<MessageSync> _messageSync;

    TaskOwner _tasks;
};
