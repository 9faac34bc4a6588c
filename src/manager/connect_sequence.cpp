/*
 * Takes a newly current radio link through identification and then the syncs, reporting each
 * step's result or failure to an optional observer. Control can be lost at any co_await, because
 * the connection may be destroyed or replaced meanwhile, so the code checks again after a wait
 * before it touches the connection, reports or calls a hook. That check leaves the step by
 * throwing Stopped, which run() turns into false. Identification has to succeed before the syncs
 * start.
 */
#include "manager/connect_sequence.h"

#include "connection/usb_serial_connection.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "utils/app_logger.h"
#include "utils/exception_util.h"
#include "utils/time_util.h"

#include <qcoro/qcorotimer.h>

#include <exception>

namespace {
// Newer firmware keeps a flood scope across connections; it starts cleared.
constexpr int kLastVersionWithoutFloodScope = 7;

} // namespace

void ConnectSequence::report(const char *step, std::any result, std::exception_ptr failure) const {
    if (onStep) onStep(QString::fromLatin1(step), StepOutcome{std::move(result), std::move(failure)});
}

bool ConnectSequence::stopped(const QPointer<Connection> &connection) const { return !connection || superseded(); }

void ConnectSequence::stopIfStopped(const QPointer<Connection> &connection) const {
    if (stopped(connection)) throw Stopped{};
}

QCoro::Task<bool> ConnectSequence::run(Connection &link) {
    // Only this pointer is used from here on: the connection may be destroyed
    // at any wait.
    const QPointer<Connection> connection(&link);
    // C++ does not allow co_await inside a catch handler, so the failure is kept here and handled
    // after the try block, where the disconnect can be awaited.
    std::exception_ptr failure;
    try {
        co_await identify(connection);
    } catch (const Stopped &) {
        co_return false;
    } catch (...) {
        failure = std::current_exception();
    }
    // This comes before the failure is looked at. ConnectionManager::disconnect() acts on
    // whichever connection is current, so a superseded sequence that went on would cut off the
    // newer radio.
    if (stopped(connection)) co_return false;
    if (failure) {
        if (hooks.onIdentifyFailed) hooks.onIdentifyFailed(ExceptionUtil::describe(failure));
        // A link that went down by itself is left to its transport: one that
        // reconnects by itself comes back and is identified again then, which
        // disconnecting here would forbid.
        if (connection && connection->isConnected()) co_await ConnectionManager::disconnect();
        co_return false;
    }
    try {
        co_await runSyncs(connection);
    } catch (const Stopped &) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ConnectSequence::identify(QPointer<Connection> connection) {
    // Names the step in progress, so that the handler at the end reports a failure under the right
    // name. It has to move on before the request it names is sent.
    const char *step = getDeviceInfoStep;
    try {
        stopIfStopped(connection);
        if (qobject_cast<UsbSerialConnection *>(connection.data())) {
            AppLogger::logDebug(QStringLiteral(
                "[ConnectSequence] waiting 2 seconds for possible esp32 reboot on windows usb connections"));
            co_await QCoro::sleepFor(usbSettleDelay);
            stopIfStopped(connection);
        }
        const DeviceInfoResponse deviceInfo = co_await connection->getDeviceInfo();
        stopIfStopped(connection);
        report(step, deviceInfo);

        step = getSelfInfoStep;
        const SelfInfoResponse selfInfo = co_await connection->getSelfInfo(selfInfoTimeout);
        stopIfStopped(connection);
        report(step, selfInfo);

        step = setCurrentSelfInfoStep;
        co_await ConnectionManager::setCurrentSelfInfo(selfInfo, true);
        stopIfStopped(connection);
        co_await ConnectionManager::setCurrentDeviceInfo(deviceInfo);
        // The database was selected by setCurrentSelfInfo() above, so it can only be looked up
        // after that call. Without one, the step is still reported, with an empty file name.
        const auto database = DatabaseManager::currentDatabase();
        if (database) co_await database->waitUntilReady();
        stopIfStopped(connection);
        report(step, database ? Database::fileName(database->name()) : QString());

        // Version 7 skips this step and version 8 runs it. A failure here is reported but does not
        // end identification, which is why it has its own try block.
        if (deviceInfo.firmwareProtocolVersion > kLastVersionWithoutFloodScope) {
            std::exception_ptr floodScopeFailure;
            try {
                co_await connection->clearFloodScope();
            } catch (...) {
                floodScopeFailure = std::current_exception();
                AppLogger::logDebug(QStringLiteral("Failed to clear flood scope on connect"));
            }
            stopIfStopped(connection);
            report(clearFloodScopeStep, {}, floodScopeFailure);
        }
        if (hooks.onIdentified) hooks.onIdentified(selfInfo, deviceInfo);
    } catch (const Stopped &) {
        // Stopping is not a failure of the step, so it passes through unreported.
        throw;
    } catch (...) {
        if (!stopped(connection)) report(step, {}, std::current_exception());
        throw;
    }
}

QCoro::Task<void> ConnectSequence::runSyncs(QPointer<Connection> connection) {
    stopIfStopped(connection);
    if (hooks.subscribeToEvents) hooks.subscribeToEvents(*connection);

    std::exception_ptr failure;
    try {
        const BatteryAndStorageResponse battery = co_await connection->getBatteryAndStorage();
        stopIfStopped(connection);
        report(batteryStep, battery);
        if (hooks.onBatteryRead) hooks.onBatteryRead(battery);
    } catch (...) {
        // This also catches a Stopped thrown inside the block. The check that follows throws it
        // again, before it could be reported as a battery failure.
        failure = std::current_exception();
    }
    stopIfStopped(connection);
    // The exchange empties the variable; otherwise a battery failure would be reported again as
    // the outcome of setting the clock.
    if (failure) report(batteryStep, {}, std::exchange(failure, nullptr));

    // A radio that refuses the clock keeps its own.
    try {
        co_await connection->setDeviceTime(TimeUtil::getCurrentTimestampSeconds());
    } catch (...) {
        failure = std::current_exception();
    }
    stopIfStopped(connection);
    report(setDeviceTimeStep, {}, std::exchange(failure, nullptr));

    co_await RequestManager::syncContacts(hooks.onContactsProgress);
    stopIfStopped(connection);
    report(syncContactsStep);
    co_await RequestManager::syncChannels(hooks.onChannelsProgress);
    stopIfStopped(connection);
    report(syncChannelsStep);
    const int fetched = co_await messageSync.syncMessages(true);
    // A sequence superseded during the fetch ends here, so its count reaches neither the observer
    // nor the summary hook.
    stopIfStopped(connection);
    report(syncMessagesStep, fetched);
    if (hooks.onMessagesSynced) hooks.onMessagesSynced(fetched);
}
