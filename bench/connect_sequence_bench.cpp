// The connect sequence against a radio that answers at once, over loopback
// TCP, into a fresh database: 500 contacts, 40 channels and 5,000 waiting
// messages (half direct, half channel). Reported as the program's own time
// per item (contact, channel slot or message).
#include "connection/tcp_connection.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

constexpr int kContacts = 500;
constexpr int kChannels = 40;
constexpr int kMessages = 5000;

void fillRadio(FakeRadioState &state) {
    state.contacts.clear();
    for (int i = 0; i < kContacts; ++i)
        state.contacts.append(FakeRadioFrames::numberedContact(i));
    state.channels.clear();
    for (int i = 0; i < kChannels; ++i)
        state.channels.append({QStringLiteral("#channel%1").arg(i), QByteArray(16, char(i + 1))});
    state.waitingMessages.clear();
    for (int i = 0; i < kMessages; ++i) {
        if (i % 2 == 0) {
            state.waitingMessages.append(
                FakeRadioFrames::contactMessage(state.contacts.at(i % kContacts).publicKey.left(6), 0, 1700000000 + i,
                                                QStringLiteral("message %1").arg(i)));
        } else {
            state.waitingMessages.append(FakeRadioFrames::channelMessage(
                i % kChannels, 1700000000 + i, QStringLiteral("Node %1: message %2").arg(i % kContacts).arg(i)));
        }
    }
}

void BM_ConnectIntoFreshDatabase(benchmark::State &state) {
    FakeRadio radio;
    radio.start();
    TCPConnection connection(false, radio.host(), radio.port());
    runToEnd(connection.connect());
    ConnectionManager::setCurrentConnection(&connection);
    int storedMessages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runToEnd(DatabaseManager::resetForTesting());
        QTemporaryDir folder;
        Database::setDocumentsDirectoryOverride(folder.path());
        fillRadio(radio.state());
        ConnectSequence sequence;
        state.ResumeTiming();

        runToEnd(sequence.run(connection));

        state.PauseTiming();
        const SqlResult rows = runToEnd(DatabaseManager::currentDatabase()->customSelect(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM contact_messages) + (SELECT COUNT(*) FROM channel_messages)")));
        storedMessages = int(std::get<int64_t>(rows.row(0).at(0)));
        runToEnd(DatabaseManager::resetForTesting());
        state.ResumeTiming();
    }
    if (storedMessages != kMessages) state.SkipWithError("messages missing");
    const double items = double(kContacts + kChannels + kMessages);
    state.SetItemsProcessed(int64_t(state.iterations() * items));
    state.counters["time_per_item"] = benchmark::Counter(double(state.iterations()) * items,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ConnectionManager::resetForTesting();
}
BENCHMARK(BM_ConnectIntoFreshDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    // The settings the sequence writes stay out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Every frame writes a debug line; keep it in the in-memory log but off the console.
    QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
