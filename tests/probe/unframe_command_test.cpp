#include "probe_runner.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

json frame(const char *hex) { return {{"frame", hex}}; }
json received(int code, int length) {
    return {{"log", "[Connection] onFrameReceived: responseCode=" + std::to_string(code) +
                        ", length=" + std::to_string(length)}};
}

TEST(ProbeUnframe, PrintsEachPayloadThenWhatTheDispatcherDoesWithIt) {
    const ProbeRun run = runProbe({QStringLiteral("unframe"),
                                   // A frame split over two chunks.
                                   QStringLiteral("3e030005"), QStringLiteral("0102"),
                                   // Stray bytes (silent), then a frame sent towards the radio's direction.
                                   QStringLiteral("78793c01000a"),
                                   // A zero length drops one byte; a short self information fails
                                   // on its own and the frame behind it in the same chunk still arrives.
                                   QStringLiteral("3e00003e020005003e010083")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::vector<json> expected{
        frame("050102"),
        received(5, 3),
        {{"log", "[TCPConnection] Failed to process frame: read of 1 bytes at position 3 of a 3-byte frame"}},
        frame("0a"),
        received(10, 1),
        {{"event", 10}},
        frame("0500"),
        received(5, 2),
        {{"log", "[TCPConnection] Failed to process frame: read of 1 bytes at position 2 of a 2-byte frame"}},
        frame("83"),
        received(131, 1),
        {{"event", 131}},
    };
    EXPECT_EQ(json(run.lines), json(expected));
}

TEST(ProbeUnframe, BadUsageExitsWithTwo) {
    for (const QStringList &args :
         {QStringList{QStringLiteral("unframe")}, QStringList{QStringLiteral("unframe"), QStringLiteral("3e0")}}) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("usage: trellune-probe unframe HEX...")));
    }
}

} // namespace
