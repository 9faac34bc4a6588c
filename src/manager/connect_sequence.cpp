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

void ConnectSequence::stopIfSuperseded() const {
    if (superseded()) throw Superseded{};
}

QCoro::Task<bool> ConnectSequence::run(Connection &connection) {
    std::exception_ptr failure;
    bool stopped = false;
    try {
        co_await identify(connection);
    } catch (const Superseded &) {
        stopped = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (stopped || superseded()) co_return false;
    if (failure) {
        if (hooks.onIdentifyFailed) hooks.onIdentifyFailed(ExceptionUtil::describe(failure));
        // A link that went down by itself is left to its transport: one that
        // reconnects by itself comes back and is identified again then, which
        // disconnecting here would forbid.
        if (connection.isConnected()) co_await ConnectionManager::disconnect();
        co_return false;
    }
    try {
        co_await runSyncs(connection);
    } catch (const Superseded &) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ConnectSequence::identify(Connection &connection) {
    const char *step = getDeviceInfoStep;
    try {
        stopIfSuperseded();
        if (qobject_cast<UsbSerialConnection *>(&connection)) {
            AppLogger::logDebug(QStringLiteral(
                "[ConnectSequence] waiting 2 seconds for possible esp32 reboot on windows usb connections"));
            co_await QCoro::sleepFor(usbSettleDelay);
            stopIfSuperseded();
        }
        const DeviceInfoResponse deviceInfo = co_await connection.getDeviceInfo();
        stopIfSuperseded();
        report(step, deviceInfo);

        step = getSelfInfoStep;
        const SelfInfoResponse selfInfo = co_await connection.getSelfInfo(selfInfoTimeout);
        stopIfSuperseded();
        report(step, selfInfo);

        step = setCurrentSelfInfoStep;
        co_await ConnectionManager::setCurrentSelfInfo(selfInfo, true);
        stopIfSuperseded();
        co_await ConnectionManager::setCurrentDeviceInfo(deviceInfo);
        const auto database = DatabaseManager::currentDatabase();
        if (database) co_await database->waitUntilReady();
        stopIfSuperseded();
        report(step, database ? Database::fileName(database->name()) : QString());

        if (deviceInfo.firmwareProtocolVersion > kLastVersionWithoutFloodScope) {
            std::exception_ptr floodScopeFailure;
            try {
                co_await connection.clearFloodScope();
            } catch (...) {
                floodScopeFailure = std::current_exception();
                AppLogger::logDebug(QStringLiteral("Failed to clear flood scope on connect"));
            }
            stopIfSuperseded();
            report(clearFloodScopeStep, {}, floodScopeFailure);
        }
        if (hooks.onIdentified) hooks.onIdentified(selfInfo, deviceInfo);
    } catch (const Superseded &) {
        throw;
    } catch (...) {
        if (!superseded()) report(step, {}, std::current_exception());
        throw;
    }
}

QCoro::Task<void> ConnectSequence::runSyncs(Connection &connection) {
    stopIfSuperseded();
    if (hooks.subscribeToEvents) hooks.subscribeToEvents(connection);

    std::exception_ptr failure;
    try {
        const BatteryAndStorageResponse battery = co_await connection.getBatteryAndStorage();
        stopIfSuperseded();
        report(batteryStep, battery);
        if (hooks.onBatteryRead) hooks.onBatteryRead(battery);
    } catch (...) {
        failure = std::current_exception();
    }
    stopIfSuperseded();
    if (failure) report(batteryStep, {}, std::exchange(failure, nullptr));

    // A radio that refuses the clock keeps its own.
    try {
        co_await connection.setDeviceTime(TimeUtil::getCurrentTimestampSeconds());
    } catch (...) {
        failure = std::current_exception();
    }
    stopIfSuperseded();
    report(setDeviceTimeStep, {}, std::exchange(failure, nullptr));

    co_await RequestManager::syncContacts(hooks.onContactsProgress);
    stopIfSuperseded();
    report(syncContactsStep);
    co_await RequestManager::syncChannels(hooks.onChannelsProgress);
    stopIfSuperseded();
    report(syncChannelsStep);
    const int fetched = co_await messageSync.syncMessages(true);
    stopIfSuperseded();
    report(syncMessagesStep, fetched);
    if (hooks.onMessagesSynced) hooks.onMessagesSynced(fetched);
}
