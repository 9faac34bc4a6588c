// The request layer against a radio that answers at once, over loopback TCP:
// getContacts streaming 1,000 contacts and the burst read of 40 channel
// slots, in records per second. The fake radio sends pre-built bytes, so the
// time is the program's own: the socket, the unframing, the dispatch and the
// request bookkeeping.
#include "connection/tcp_connection.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <optional>

namespace {

// '>' + length + payload, as the radio sends it.
QByteArray framed(const QByteArray &payload) {
    QByteArray bytes;
    bytes.append('>').append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8));
    return bytes + payload;
}

// A fake radio on loopback and a connection to it.
struct Link {
    Link() {
        radio.start();
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        auto connect = [this]() -> QCoro::Task<bool> {
            co_await connection->connect();
            co_return true;
        };
        runToEnd(connect());
    }

    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
};

void BM_GetContactsStream(benchmark::State &state) {
    constexpr int kContacts = 1000;
    Link link;
    QByteArray table = framed(FakeRadioFrames::contactsStart(kContacts));
    for (int i = 0; i < kContacts; ++i)
        table += framed(FakeRadioFrames::contact(FakeRadioFrames::numberedContact(i)));
    table += framed(FakeRadioFrames::endOfContacts(kContacts));
    link.radio.setHandler(4, [&link, table](const QByteArray &) { link.radio.sendRaw(table); });
    for (auto _ : state) {
        const auto contacts = runToEnd(link.connection->getContacts());
        if (contacts.size() != kContacts) state.SkipWithError("contacts missing");
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
    state.counters["time_per_record"] = benchmark::Counter(double(state.iterations() * kContacts),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GetChannelsFastBurst(benchmark::State &state) {
    constexpr int kSlots = 40;
    Link link;
    std::vector<QByteArray> answers;
    for (int i = 0; i < kSlots; ++i) {
        FakeRadioChannel channel{QStringLiteral("#channel%1").arg(i), QByteArray(16, char(i))};
        answers.push_back(framed(FakeRadioFrames::channelInfo(i, channel)));
    }
    link.radio.setHandler(31, [&link, answers](const QByteArray &frame) {
        link.radio.sendRaw(answers.at(uint8_t(frame.at(1)) % kSlots));
    });
    for (auto _ : state) {
        const auto channels = runToEnd(link.connection->getChannelsFast(kSlots));
        if (channels.size() != kSlots) state.SkipWithError("channels missing");
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
    state.counters["time_per_record"] = benchmark::Counter(double(state.iterations() * kSlots),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_GetContactsStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetChannelsFastBurst)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    // Every frame writes a debug line; keep it in the in-memory log but off the console.
    QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
