// The sensor-data (Cayenne LPP) parser: the readings come out or the parse
// fails with RangeError, and asking the readings for their channels and
// positions never fails.
#include "io/buffer_reader.h"
#include "telemetry/cayenne_lpp.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    try {
        const CayenneLppTelemetry telemetry = CayenneLpp::parse(bytes);
        // Each reading takes at least its channel and type bytes.
        FUZZ_CHECK(telemetry.values.size() * 2 <= size);
        for (const int channel : telemetry.getChannels())
            telemetry.getGps(channel);
    } catch (const RangeError &) {
    }
    return 0;
}
