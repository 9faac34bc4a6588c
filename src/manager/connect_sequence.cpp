#include "manager/connect_sequence.h"

#include "connection/usb_serial_connection.h"
#include "logging/app_logger.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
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

QCoro::Task<bool> ConnectSequence::run(Connection &connection) {
    std::exception_ptr failure;
    try {
        co_await identify(connection);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (hooks.onIdentifyFailed) hooks.onIdentifyFailed(ExceptionUtil::describe(failure));
        co_await ConnectionManager::disconnect();
        co_return false;
    }
    co_await runSyncs(connection);
    co_return true;
}

QCoro::Task<void> ConnectSequence::identify(Connection &connection) {
    const char *step = getDeviceInfoStep;
    try {
        if (qobject_cast<UsbSerialConnection *>(&connection)) {
            AppLogger::logDebug(
                QStringLiteral("[MainScreen] waiting 2 seconds for possible esp32 reboot on windows usb connections"));
            co_await QCoro::sleepFor(usbSettleDelay);
        }
        const DeviceInfoResponse deviceInfo = co_await connection.getDeviceInfo();
        report(step, deviceInfo);

        step = getSelfInfoStep;
        const SelfInfoResponse selfInfo = co_await connection.getSelfInfo(selfInfoTimeout);
        report(step, selfInfo);

        step = setCurrentSelfInfoStep;
        co_await ConnectionManager::setCurrentSelfInfo(selfInfo, true);
        co_await ConnectionManager::setCurrentDeviceInfo(deviceInfo);
        const auto database = DatabaseManager::currentDatabase();
        if (database) co_await database->waitUntilReady();
        report(step, database ? Database::fileName(database->name()) : QString());

        if (deviceInfo.firmwareProtocolVersion > kLastVersionWithoutFloodScope) {
            std::exception_ptr floodScopeFailure;
            try {
                co_await connection.clearFloodScope();
            } catch (...) {
                floodScopeFailure = std::current_exception();
                AppLogger::logDebug(QStringLiteral("Failed to clear flood scope on connect"));
            }
            report(clearFloodScopeStep, {}, floodScopeFailure);
        }
        if (hooks.onIdentified) hooks.onIdentified(selfInfo, deviceInfo);
    } catch (...) {
        report(step, {}, std::current_exception());
        throw;
    }
}

QCoro::Task<void> ConnectSequence::runSyncs(Connection &connection) {
    if (hooks.subscribeToEvents) hooks.subscribeToEvents(connection);

    std::exception_ptr failure;
    try {
        const BatteryAndStorageResponse battery = co_await connection.getBatteryAndStorage();
        report(batteryStep, battery);
        if (hooks.onBatteryRead) hooks.onBatteryRead(battery);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) report(batteryStep, {}, std::exchange(failure, nullptr));

    // A radio that refuses the clock keeps its own.
    try {
        co_await connection.setDeviceTime(TimeUtil::getCurrentTimestampSeconds());
    } catch (...) {
        failure = std::current_exception();
    }
    report(setDeviceTimeStep, {}, std::exchange(failure, nullptr));

    co_await RequestManager::syncContacts(hooks.onContactsProgress);
    report(syncContactsStep);
    co_await RequestManager::syncChannels(hooks.onChannelsProgress);
    report(syncChannelsStep);
    const int fetched = co_await messageSync.syncMessages(true);
    report(syncMessagesStep, fetched);
    if (hooks.onMessagesSynced) hooks.onMessagesSynced(fetched);
}
