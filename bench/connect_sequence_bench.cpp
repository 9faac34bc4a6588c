// The connect sequence against a radio that answers at once, over loopback
// TCP, into a fresh database: 500 contacts, 40 channels and 5,000 waiting
// messages (half direct, half channel). Reported as the program's own time
// per contact, per channel slot, per message and per item: wall time less the
// fake radio's CPU time (the radio runs on a thread of its own), and CPU time
// of the program's threads (the event loop and the database worker).
#include "connection/tcp_connection.h"
#include "database/database_test_seam.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include "bench_support.h"
#include "core_bench_main.h"
#include "radio_thread.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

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

// Wall time, CPU time of the whole process, and CPU time of the radio's thread, at one moment.
struct Moment {
    std::chrono::nanoseconds wall, process, radio;
    static Moment now(const RadioThread &radio) {
        return {std::chrono::steady_clock::now().time_since_epoch(), RadioThread::cpuTimeOf(CLOCK_PROCESS_CPUTIME_ID),
                radio.cpuTime()};
    }
    Moment operator-(const Moment &other) const {
        return {wall - other.wall, process - other.process, radio - other.radio};
    }
    Moment &operator+=(const Moment &other) {
        wall += other.wall;
        process += other.process;
        radio += other.radio;
        return *this;
    }
};

// Per item of a phase: wall time less the radio's CPU time, and CPU time of
// the program's own threads (every thread but the radio's), in microseconds.
void reportPhase(benchmark::State &state, const char *name, const Moment &total, double items) {
    const double perItem = double(state.iterations()) * items * 1000.0;
    state.counters[std::string(name) + "_wall_us"] = double((total.wall - total.radio).count()) / perItem;
    state.counters[std::string(name) + "_cpu_us"] = double((total.process - total.radio).count()) / perItem;
}

// The connect with the radio's time taken out. Phases: up to the end of the
// contact sync (identification, battery and clock included) per contact, the
// channel sync per channel, the drain per message, and the whole per item.
void BM_ConnectIntoFreshDatabase(benchmark::State &state) {
    RadioThread radioThread;
    FakeRadio &radio = radioThread.radio();
    TCPConnection connection(false, radio.host(), radio.port());
    runToEnd(connection.connect());
    ConnectionManager::setCurrentConnection(&connection);
    int storedMessages = 0;
    Moment contacts{}, channels{}, messages{}, whole{};
    for (auto _ : state) {
        state.PauseTiming();
        runToEnd(DatabaseManager::resetForTesting());
        QTemporaryDir folder;
        Database::setDocumentsDirectoryOverride(folder.path());
        radioThread.call([&radio] { fillRadio(radio.state()); });
        ConnectSequence sequence;
        std::optional<Moment> contactsDone, channelsDone;
        sequence.onStep = [&](const QString &step, const ConnectSequence::StepOutcome &) {
            if (step == QLatin1String(ConnectSequence::syncContactsStep)) contactsDone = Moment::now(radioThread);
            if (step == QLatin1String(ConnectSequence::syncChannelsStep)) channelsDone = Moment::now(radioThread);
        };
        state.ResumeTiming();

        const Moment start = Moment::now(radioThread);
        runToEnd(sequence.run(connection));
        const Moment end = Moment::now(radioThread);

        state.PauseTiming();
        if (!contactsDone || !channelsDone) {
            state.SkipWithError("a sync step was not reported");
            break;
        }
        contacts += *contactsDone - start;
        channels += *channelsDone - *contactsDone;
        messages += end - *channelsDone;
        whole += end - start;
        const SqlResult rows = runToEnd(DatabaseTestSeam::customSelect(
            *DatabaseManager::currentDatabase(),
            QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM contact_messages) + (SELECT COUNT(*) FROM channel_messages)")));
        storedMessages = int(std::get<int64_t>(rows.row(0).at(0)));
        runToEnd(DatabaseManager::resetForTesting());
        state.ResumeTiming();
    }
    if (storedMessages != kMessages) state.SkipWithError("messages missing");
    const double items = double(kContacts + kChannels + kMessages);
    state.SetItemsProcessed(int64_t(state.iterations() * items));
    reportPhase(state, "contact", contacts, kContacts);
    reportPhase(state, "channel", channels, kChannels);
    reportPhase(state, "message", messages, kMessages);
    reportPhase(state, "item", whole, items);
    ConnectionManager::resetForTesting();
}
BENCHMARK(BM_ConnectIntoFreshDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv, true); }
