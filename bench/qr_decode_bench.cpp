// The QR scanner's decoding: one 1280×720 camera frame with and without a
// code (target below 30 ms a frame), and the GUI thread while frames arrive
// 30 times a second (target: never blocked above 16 ms).
#include "screens/qr_code_scanner_screen/qr_frame_decoder.h"
#include "utils/qr_image_decoder.h"
#include "widgets/custom_qr_image_view.h"

#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// A camera-sized frame: a grey scene with, optionally, a link's code in it.
QImage frame(bool withCode) {
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x88, 0x90));
    QPainter painter(&image);
    for (int x = 0; x < 1280; x += 37)
        painter.fillRect(x, 0, 9, 720, QColor(0x60, 0x64, 0x70));
    if (withCode) {
        const QImage modules = CustomQrImageView::moduleImage(
            QStringLiteral("trellune://channel/add?name=Hilltop&secret=0123456789abcdef0123456789abcdef"));
        painter.drawImage(QRect(420, 140, modules.width() * 10, modules.width() * 10), modules);
    }
    return image;
}

void BM_DecodeFrame(benchmark::State &state) {
    const bool withCode = state.range(0) != 0;
    const QrFrame input(frame(withCode));
    for (auto _ : state) {
        const QrCapture codes = QrImageDecoder::decode(input.toImage());
        if (withCode != !codes.isEmpty()) state.SkipWithError("unexpected decode result");
        benchmark::DoNotOptimize(codes);
    }
    state.SetLabel(withCode ? "with code" : "without code");
}
BENCHMARK(BM_DecodeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Frames at 30 a second for one second; the longest the GUI thread spent in
// one turn (handing a frame on, taking a detection) and the longest a 1 ms
// timer was held up.
void BM_GuiThreadAt30FramesASecond(benchmark::State &state) {
    const QrFrame withCode(frame(true));
    const QrFrame without(frame(false));
    double longestTurnMs = 0;
    double longestLatenessMs = 0;
    int decoded = 0;
    int submitted = 0;
    for (auto _ : state) {
        QrFrameDecoder decoder;
        QObject::connect(&decoder, &QrFrameDecoder::detected, [&](const QrCapture &) { ++decoded; });
        QTimer frames;
        frames.setInterval(33);
        int count = 0;
        QObject::connect(&frames, &QTimer::timeout, [&] {
            QElapsedTimer turn;
            turn.start();
            submitted += decoder.submit(++count % 2 ? withCode : without) ? 1 : 0;
            longestTurnMs = std::max(longestTurnMs, turn.nsecsElapsed() / 1e6);
        });
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        frames.start();
        const LatenessProbe probe(std::chrono::milliseconds(1));
        loop.exec();
        longestLatenessMs = std::max(longestLatenessMs, probe.worstMs());
    }
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["longest_timer_delay_ms"] = longestLatenessMs;
    state.counters["frames_decoded"] = benchmark::Counter(decoded, benchmark::Counter::kAvgIterations);
    state.counters["frames_taken"] = benchmark::Counter(submitted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GuiThreadAt30FramesASecond)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
