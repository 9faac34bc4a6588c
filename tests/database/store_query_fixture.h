#pragma once

#include "database_fixture.h"

#include "database/table_statements.h"
#include "packets/channel_info_response.h"
#include "utils/time_util.h"

#include <QObject>

#include <memory>
#include <vector>

// Collects every result a watched query emits.
template <typename T> class WatchRecorder {
public:
    explicit WatchRecorder(std::unique_ptr<WatchedQuery<T>> watch) : _watch(std::move(watch)) {
        _watch->listen(&_context, [this](const T &value) { values.push_back(value); });
    }

    // Waits until `count` results have arrived and returns the last of them.
    const T &waitFor(size_t count) {
        EXPECT_TRUE(testing_support::runUntil([&] { return values.size() >= count; }))
            << "expected " << count << " results, got " << values.size();
        if (values.empty()) throw std::runtime_error("no result");
        return values[std::min(count, values.size()) - 1];
    }
    // Waits until the watch has read every change announced so far (the
    // writes awaited before), then tells how many results have arrived.
    size_t settledCount() {
        EXPECT_TRUE(testing_support::runUntil([this] { return _watch->isIdle(); }));
        return values.size();
    }

    std::vector<T> values;

private:
    QObject _context;
    std::unique_ptr<WatchedQuery<T>> _watch;
};

// An open database and a clock the test sets.
class StoreQueryTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        TimeUtil::setClockForTesting([this] { return now; });
        db = openDatabase();
    }
    void TearDown() override {
        DatabaseFixture::TearDown();
        TimeUtil::setClockForTesting({});
    }

    // Unix milliseconds.
    int64_t now = 1'700'000'000'000;
    Database *db = nullptr;
};

inline QByteArray secretOf(char byte) { return QByteArray(16, byte); }
