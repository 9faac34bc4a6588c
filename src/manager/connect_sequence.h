#pragma once

#include "connection/connection.h"
#include "manager/message_sync.h"
#include "packets/battery_and_storage_response.h"
#include "packets/self_info_response.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <chrono>
#include <functional>

// What a new current connection goes through, in order: identify the radio
// (device and self information), make its identity current and open its
// database, clear the flood scope on newer firmware, then read the battery,
// set the clock, sync contacts and channels and drain the waiting messages.
//
// The radio session's own steps plug in at the named hooks; each is optional.
class ConnectSequence {
public:
    // The steps, named as reported to `onStep`.
    static constexpr const char *getDeviceInfoStep = "getDeviceInfo";
    static constexpr const char *getSelfInfoStep = "getSelfInfo";
    static constexpr const char *setCurrentSelfInfoStep = "setCurrentSelfInfo";
    static constexpr const char *clearFloodScopeStep = "clearFloodScope";
    static constexpr const char *batteryStep = "getBatteryAndStorage";
    static constexpr const char *setDeviceTimeStep = "setDeviceTime";
    static constexpr const char *syncContactsStep = "syncContacts";
    static constexpr const char *syncChannelsStep = "syncChannels";
    static constexpr const char *syncMessagesStep = "syncMessages";

    struct Hooks {
        // Once the radio is identified and its database is ready (the
        // first-run setup check).
        std::function<void(const SelfInfoResponse &, const DeviceInfoResponse &)> onIdentified;
        // When identifying fails, with the failure's text, before the radio
        // is disconnected (the error message).
        std::function<void(const QString &)> onIdentifyFailed;
        // Before the battery is read: where the event listeners attach.
        std::function<void(Connection &)> subscribeToEvents;
        std::function<void(const BatteryAndStorageResponse &)> onBatteryRead;
        Connection::ContactsProgress onContactsProgress;
        Connection::ChannelsProgress onChannelsProgress;
        // After the initial message sync, with the number of messages
        // fetched (the summary notification).
        std::function<void(int)> onMessagesSynced;
    };

    // Each step as it completes: its name, and its result (empty when it has
    // none) or its failure.
    struct StepOutcome {
        std::any result;
        std::exception_ptr failure;
    };
    using StepObserver = std::function<void(const QString &step, const StepOutcome &outcome)>;

    Hooks hooks;
    StepObserver onStep;
    // Asked before each step and before a failure is handled: true once a
    // newer connection has taken over. A superseded sequence stops there
    // without changing anything, calling a hook or disconnecting; so does a
    // sequence whose connection has been destroyed.
    std::function<bool()> isSuperseded;
    MessageSync messageSync;
    // How long a USB serial radio gets to settle before the first request.
    std::chrono::milliseconds usbSettleDelay{2000};
    std::chrono::milliseconds selfInfoTimeout{15000};

    // Runs the sequence on `connection`, which is the current connection and
    // may be destroyed while the sequence waits. Yields false when
    // identifying failed (the radio is then disconnected), the sequence was
    // superseded or its connection destroyed; the steps after identifying
    // never fail the sequence.
    QCoro::Task<bool> run(Connection &connection);

private:
    QCoro::Task<void> identify(QPointer<Connection> connection);
    QCoro::Task<void> runSyncs(QPointer<Connection> connection);
    bool superseded() const { return isSuperseded && isSuperseded(); }
    // Superseded, or the connection is gone.
    bool stopped(const QPointer<Connection> &connection) const;
    // Thrown out of a step when the sequence finds itself stopped.
    struct Stopped {};
    void stopIfStopped(const QPointer<Connection> &connection) const;
    void report(const char *step, std::any result = {}, std::exception_ptr failure = nullptr) const;
};
