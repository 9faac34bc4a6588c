#pragma once

#include "services/screen_wakelock_service.h"
#include "services/service_locator.h"

#include <memory>

namespace testing_support {

// Counts what the screens do with the wake lock.
struct WakelockRecord {
    int enabled = 0;
    int disabled = 0;
};

class RecordingWakelockService : public ScreenWakelockService {
public:
    explicit RecordingWakelockService(std::shared_ptr<WakelockRecord> record) : _record(std::move(record)) {}
    QCoro::Task<void> enableWakeLock() override {
        ++_record->enabled;
        co_return;
    }
    QCoro::Task<void> disableWakeLock() override {
        ++_record->disabled;
        co_return;
    }

private:
    std::shared_ptr<WakelockRecord> _record;
};

// Every wake lock the screens take from now on counts into `record`.
inline void recordWakelocks(std::shared_ptr<WakelockRecord> record) {
    ServiceLocator::registerFactory<ScreenWakelockService>(
        [record = std::move(record)] { return std::make_unique<RecordingWakelockService>(record); });
}

} // namespace testing_support
