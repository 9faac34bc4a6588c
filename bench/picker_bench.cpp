// The contact picker and the new-chat picker over a store of 1,000 contacts
// (users, repeaters, room servers and sensors) and 100 channels.
//
// Measured: a search keystroke until the picker's list shows its rows for the
// new text, typing and erasing a name letter by letter; and a store emission
// (one contact renamed) until the open list shows it, which must change rows
// and never reset the list.
//
// Reported per benchmark: the median and 95th percentile in milliseconds
// (counters median_ms and p95_ms), the rows shown, and the resets counted.
#include "database/database.h"
#include "manager/database_manager.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "modals/new_chat_selector_bottom_sheet_state.h"
#include "packets/channel_info_response.h"
#include "packets/contact_response.h"
#include "preferences/preference_store.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {
constexpr int kContacts = 1000;
constexpr int kChannels = 100;

using Clock = std::chrono::steady_clock;

const char *const kSyllables[] = {"al", "be", "cor", "da", "el", "fi", "go", "ha", "ir", "jo", "ka", "lu"};

// A name made of three syllables, told apart by its number.
QString nameOf(int n) {
    return QString::fromLatin1(kSyllables[n % 12]) + QString::fromLatin1(kSyllables[(n / 12) % 12]) +
           QString::fromLatin1(kSyllables[(n / 144) % 12]) + QStringLiteral(" %1").arg(n);
}

struct Store {
    QTemporaryDir folder;
};

// The current database, filled once per run; the filling is not measured.
Store &store() {
    static std::unique_ptr<Store> data;
    if (data) return *data;
    data = std::make_unique<Store>();
    PreferenceStore::open(data->folder.filePath(QStringLiteral("settings.ini")));
    Database::setDocumentsDirectoryOverride(data->folder.path());
    runToEnd(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('b'))));
    const auto database = DatabaseManager::currentDatabase();
    runToEnd(database->waitUntilReady());
    for (int n = 0; n < kContacts; ++n) {
        ContactResponse contact;
        contact.publicKey = keyOf(n, '\x21');
        // Mostly users, then repeaters, room servers and sensors.
        contact.type = uint8_t(n % 10 < 6 ? 1 : n % 10 < 8 ? 2 : n % 10 < 9 ? 3 : 4);
        contact.advName = nameOf(n);
        contact.outPathLen = 0xFF;
        runToEnd(database->upsertContact(contact));
    }
    for (int n = 0; n < kChannels; ++n) {
        QByteArray secret(16, '\x33');
        secret[0] = char(n);
        runToEnd(database->upsertChannel(ChannelInfoResponse{uint8_t(n), QStringLiteral("#") + nameOf(n * 7), secret}));
    }
    return *data;
}

// Counts what the list was told.
struct ModelEvents {
    explicit ModelEvents(QAbstractItemModel *model) {
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++changes; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++changes; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this] { ++changes; });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, [this] { ++changes; });
    }
    int resets = 0;
    int changes = 0;
};

// The texts typed into the search bar: a name letter by letter, then erased.
QStringList keystrokes() {
    const QString word = QStringLiteral("cordael");
    QStringList texts;
    for (qsizetype i = 1; i <= word.size(); ++i)
        texts.append(word.left(i));
    for (qsizetype i = word.size() - 1; i >= 0; --i)
        texts.append(word.left(i));
    return texts;
}

template <typename Picker> void searchKeystrokes(benchmark::State &state, Picker &picker) {
    ModelEvents events(picker.model());
    const QStringList texts = keystrokes();
    Latencies latencies;
    qsizetype n = 0;
    int shown = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        picker.setSearch(texts.at(n++ % texts.size()));
        // The list is up to date when setSearch returns; anything it queued runs too.
        QCoreApplication::processEvents();
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
        shown = std::max(shown, picker.count());
    }
    latencies.report(state);
    state.counters["max_rows_shown"] = shown;
    state.counters["resets"] = events.resets;
    if (events.resets != 0) state.SkipWithError("a keystroke reset the list");
}

void BM_ContactPickerSearchKeystroke(benchmark::State &state) {
    store();
    ContactSelectorBottomSheetState picker({.initialTypes = {1, 2, 4, 3}});
    processEventsUntil([&] { return picker.count() == kContacts; });
    searchKeystrokes(state, picker);
}
BENCHMARK(BM_ContactPickerSearchKeystroke)->UseManualTime()->Iterations(280)->Unit(benchmark::kMillisecond);

void BM_NewChatPickerSearchKeystroke(benchmark::State &state) {
    store();
    NewChatSelectorBottomSheetState picker({});
    // Users and room servers, and every channel.
    processEventsUntil([&] { return picker.count() == kContacts * 7 / 10 + kChannels; });
    searchKeystrokes(state, picker);
}
BENCHMARK(BM_NewChatPickerSearchKeystroke)->UseManualTime()->Iterations(280)->Unit(benchmark::kMillisecond);

// One contact renamed in the store until the open picker shows the new name.
template <typename Picker> void storeEmission(benchmark::State &state, Picker &picker, int expectedCount) {
    processEventsUntil([&] { return picker.count() == expectedCount; });
    const auto database = DatabaseManager::currentDatabase();
    ModelEvents events(picker.model());
    Latencies latencies;
    int n = 0;
    for (auto _ : state) {
        ContactResponse contact;
        contact.publicKey = keyOf(0, '\x21');
        contact.type = 1;
        contact.advName = QStringLiteral("renamed %1").arg(n++);
        contact.outPathLen = 0xFF;
        const QString expected = contact.advName;
        const auto shows = [&] {
            for (int row = 0; row < picker.count(); ++row)
                if (picker.rows()->value(row, "name").toString() == expected) return true;
            return false;
        };
        const Clock::time_point start = Clock::now();
        runToEnd(database->upsertContact(contact));
        processEventsUntil(shows);
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        state.SetIterationTime(double(elapsed.count()) / 1e9);
        latencies.add(elapsed);
    }
    latencies.report(state);
    state.counters["resets"] = events.resets;
    state.counters["row_changes_per_emission"] = double(events.changes) / double(n);
    if (events.resets != 0) state.SkipWithError("a store emission reset the list");
}

void BM_ContactPickerStoreEmission(benchmark::State &state) {
    store();
    ContactSelectorBottomSheetState picker({.initialTypes = {1, 2, 4, 3}});
    storeEmission(state, picker, kContacts);
}
BENCHMARK(BM_ContactPickerStoreEmission)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_NewChatPickerStoreEmission(benchmark::State &state) {
    store();
    NewChatSelectorBottomSheetState picker({});
    storeEmission(state, picker, kContacts * 7 / 10 + kChannels);
}
BENCHMARK(BM_NewChatPickerStoreEmission)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    store();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    runToEnd(DatabaseManager::resetForTesting());
    return 0;
}
