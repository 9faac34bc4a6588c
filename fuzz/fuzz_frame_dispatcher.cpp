// The frame dispatcher: whatever the frame, onFrameReceived returns or throws
// RangeError (a frame shorter than its decoder reads); a frame that throws
// delivers nothing but "rx", no frame delivers more than one record, and every
// record delivered can be used as listeners use it (shown as JSON, its radio
// statistics, frequency ranges and discovered node read).
#include "connection/detached_connection.h"
#include "constants.h"
#include "io/buffer_reader.h"
#include "packets/allowed_repeat_freq.h"
#include "packets/control_data_push.h"
#include "packets/record_json.h"
#include "packets/stats_response.h"

#include "fuzz_support.h"

#include <QCoreApplication>

#include <any>
#include <string>
#include <vector>

namespace {
struct Dispatcher {
    QCoreApplication *app = nullptr;
    DetachedConnection connection;
    std::vector<std::any> records;
    std::vector<QByteArray> received;

    Dispatcher() {
        for (int code = 0; code < 256; ++code)
            connection.on(code, [this](const std::any &argument) { records.push_back(argument); });
        connection.on(std::string("rx"), [this](const std::any &argument) {
            const QByteArray *frame = std::any_cast<QByteArray>(&argument);
            FUZZ_CHECK(frame != nullptr);
            received.push_back(*frame);
        });
    }
};

Dispatcher *dispatcher = nullptr;

void useRecord(const std::any &argument) {
    RecordJson::fromEventArgument(argument);
    if (const auto *control = std::any_cast<ControlDataPush>(&argument)) control->asDiscoveredNode();
    if (const auto *stats = std::any_cast<StatsResponse>(&argument)) stats->parseRadioStats();
    if (const auto *ranges = std::any_cast<AllowedRepeatFreq>(&argument)) ranges->getFrequencyRanges();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    // Deliveries are deferred to the event loop.
    new QCoreApplication(*argc, *argv);
    dispatcher = new Dispatcher;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray frame = fuzzBytes(data, size);
    bool threw = false;
    try {
        dispatcher->connection.onFrameReceived(frame);
    } catch (const RangeError &) {
        threw = true;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    FUZZ_CHECK(dispatcher->received.size() == (frame.isEmpty() ? 0u : 1u));
    if (!frame.isEmpty()) FUZZ_CHECK(dispatcher->received.front() == frame);
    FUZZ_CHECK(dispatcher->records.size() <= 1);
    if (threw) FUZZ_CHECK(dispatcher->records.empty());
    for (const std::any &record : dispatcher->records)
        useRecord(record);
    dispatcher->records.clear();
    dispatcher->received.clear();
    return 0;
}
