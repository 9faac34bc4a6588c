// Decoding and dispatching received frames through Connection::onFrameReceived,
// in frames per second, over a mix like a busy mesh gives a connected radio:
// mostly raw-packet log pushes and messages, then contacts, adverts and
// delivery confirmations.
#include "connection/detached_connection.h"
#include "io/buffer_writer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <random>
#include <vector>

namespace {
// Draws one generator value per byte and keeps its low eight bits, so a call advances the shared
// generator by exactly `length` steps.
QByteArray randomBytes(std::mt19937 &random, int length) {
    QByteArray out(length, '\0');
    for (auto &b : out)
        b = static_cast<char>(random() & 0xFF);
    return out;
}

// The codes 3 and 138 share this layout and differ only in the first byte. The key bytes, the
// 64-byte block and the name are drawn anew on each call, while the numbers at the end are
// constant.
QByteArray contactFrame(std::mt19937 &random, int code) {
    return BufferWriter()
        .writeByte(code)
        .writeBytes(randomBytes(random, 32))
        .writeByte(1)
        .writeByte(0)
        .writeByte(2)
        .writeBytes(randomBytes(random, 64))
        .writeCString(QStringLiteral("Node %1").arg(random() % 1000), 32)
        .writeUInt32LE(1700000000)
        .writeUInt32LE(-33868820)
        .writeUInt32LE(151209290)
        .writeUInt32LE(1700000100)
        .toBytes();
}

// One hundred frames, in a fixed shuffled order.
std::vector<QByteArray> frameMix() {
    // The seed is fixed, so both benchmarks dispatch the same frames. All the makers below draw
    // from this one generator: adding, removing or reordering a kind that draws changes the bytes
    // of the later ones and the final order.
    std::mt19937 random(42);
    std::vector<QByteArray> frames;
    // Calls `make` once per frame, so kinds that draw random bytes differ from frame to frame and
    // the others are identical copies.
    auto add = [&](int count, auto make) {
        for (int i = 0; i < count; ++i)
            frames.push_back(make());
    };
    add(30, [&] {
        // The random part is 40 to 149 bytes long, which with the three bytes before it gives
        // frames of 43 to 152 bytes.
        return BufferWriter()
            .writeByte(136)
            .writeByte(0x1C)
            .writeByte(0xA0)
            .writeBytes(randomBytes(random, 40 + int(random() % 110)))
            .toBytes();
    });
    add(15, [&] {
        return BufferWriter()
            .writeByte(17)
            .writeByte(0x0A)
            .writeUInt16LE(0)
            .writeByte(0)
            .writeByte(0x02)
            .writeByte(0)
            .writeUInt32LE(1700000600)
            .writeString(QStringLiteral("Alice: on my way to the trailhead, see you soon"))
            .toBytes();
    });
    add(10, [&] {
        return BufferWriter()
            .writeByte(16)
            .writeByte(0xF4)
            .writeUInt16LE(0)
            .writeBytes(randomBytes(random, 6))
            .writeByte(0xFF)
            .writeByte(0)
            .writeUInt32LE(1700000500)
            .writeString(QStringLiteral("Got it, thanks!"))
            .toBytes();
    });
    add(10, [&] { return contactFrame(random, 3); });
    add(5, [&] { return contactFrame(random, 138); });
    add(5, [&] { return BufferWriter().writeByte(128).writeBytes(randomBytes(random, 32)).toBytes(); });
    add(5, [&] { return BufferWriter().writeByte(130).writeUInt32LE(random()).writeUInt32LE(950).toBytes(); });
    add(5, [&] { return QByteArray(1, char(131)); });
    add(5,
        [&] { return BufferWriter().writeByte(6).writeByte(1).writeUInt32LE(random()).writeUInt32LE(4500).toBytes(); });
    // One zero byte, not an empty array: the frame's code is 0.
    add(3, [&] { return QByteArray(1, char(0)); });
    add(3, [&] {
        return BufferWriter().writeByte(12).writeUInt16LE(4100).writeUInt32LE(120).writeUInt32LE(4096).toBytes();
    });
    add(2, [&] { return QByteArray(1, char(10)); });
    add(1,
        [&] { return BufferWriter().writeByte(135).writeByte(0).writeBytes(randomBytes(random, 6 + 52)).toBytes(); });
    add(1, [&] {
        return BufferWriter()
            .writeByte(139)
            .writeByte(0)
            .writeBytes(randomBytes(random, 6))
            .writeBytes(QByteArray::fromHex("0174016a0267011003880676"))
            .toBytes();
    });
    std::shuffle(frames.begin(), frames.end(), random);
    return frames;
}

void dispatchMix(benchmark::State &state, bool withListener) {
    const std::vector<QByteArray> frames = frameMix();
    DetachedConnection connection;
    int64_t delivered = 0;
    if (withListener) {
        // One listener on every key the mix is emitted under.
        for (int key : {136, 8, 7, 3, 138, 128, 130, 131, 6, 0, 12, 10, 135, 139}) {
            // Frames starting with 17 and 16 are heard under 8 and 7. A kind added to the mix
            // needs its key here, or the count checked at the end falls short.
            connection.on(key, [&delivered](const std::any &) { ++delivered; });
        }
    }
    for (auto _ : state) {
        for (const QByteArray &frame : frames)
            connection.onFrameReceived(frame);
        // No event loop runs here, so listener calls that were posted arrive only through this. It
        // belongs to the measured time and empties the queue after each mix, so that it can't grow
        // over the iterations.
        if (withListener) QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
    // Each frame must reach exactly one listener: 1000 iterations of 100 frames expect 100000
    // calls. Missing and doubled deliveries both turn the result into an error.
    if (withListener && delivered != state.iterations() * int64_t(frames.size())) {
        state.SkipWithError("not every frame was delivered");
    }
}

void BM_DispatchWithoutListener(benchmark::State &state) { dispatchMix(state, false); }
void BM_DispatchWithOneListener(benchmark::State &state) { dispatchMix(state, true); }
} // namespace

BENCHMARK(BM_DispatchWithoutListener);
BENCHMARK(BM_DispatchWithOneListener);

int main(int argc, char **argv) {
    // Takes the benchmark flags out of `argv` before Qt reads what is left.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    // Every frame writes a debug line; keep it in the in-memory log but off the console.
    QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
