/*
 * Holds an editable path and the result of its last trace. A trace checks the text, sends its
 * bytes over the connection, matches the answer against stored repeaters on the database thread
 * and hands the hops to setResult, which fills the row model and announces the change. Both waits
 * in traceSteps go through traces().latest, so a trace dropped meanwhile does not get as far as
 * setResult. Clearing, toggling the discover list and choosing a hop size go through reset, which
 * empties the shown result.
 */
#include "screens/tools/trace_path_screen_state.h"

#include "database/database.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "modals/known_repeaters_bottom_sheet_state.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "r.h"
#include "screens/tools/hop_size_warning.h"
#include "screens/tools/trace_path_text.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {

// Guards both the stored preference and a size chosen in QML. Size 3 is left out, which is why
// load shortens 3-byte paths.
bool isTraceHopSize(int64_t size) { return size == 1 || size == 2 || size == 4; }

// The stored repeaters of a table, in store order.
QString traceCandidatesInStoreOrder() { return QStringLiteral("WHERE \"type\" = 2 ORDER BY \"id\""); }
} // namespace

const ScreenRegistration &TracePathScreenState::registration = ScreenRegistry::add<TracePathScreenState>();

TracePathScreenState::TracePathScreenState(Args args, QObject *parent)
    : TraceScreenState(parent), _subtitle(std::move(args.subtitle)),
      _rows({"firstByte", "title", "hopText", "knownText", "snrText", "snr"}) {
    // toggleUseDiscoverList only writes the preference; this handler is what then updates the
    // field and notifies QML. An unset or unchanged value is ignored.
    connect(&Preferences::shouldUseDiscoverListInPathViewer(), &BoolPreference::changed, this,
            [this](std::optional<bool> value) {
                if (!value || *value == _useDiscoverList) return;
                _useDiscoverList = *value;
                Q_EMIT useDiscoverListChanged();
            });
    load(std::move(args.path));
}

TracePathScreenState::~TracePathScreenState() = default;

void TracePathScreenState::load(TrellunePath path) {
    const int64_t stored = Preferences::lastSelectedTracePathSegmentSize().value();
    const bool useDiscoverList = Preferences::shouldUseDiscoverListInPathViewer().value();
    // A stored size other than 1, 2 or 4 falls back to 1.
    int hopSize = isTraceHopSize(stored) ? int(stored) : 1;
    // A given path overrides the stored size, because its text passes the check only with its own
    // hash size.
    if (path.hopCount() > 0) {
        // 3-byte hops are traced by their first two bytes; the choice is not stored.
        if (path.hashSize() == 3) path = path.toPathHashSize(2);
        hopSize = path.hashSize();
        _pathText = path.toHexPathString();
        Q_EMIT pathTextChanged();
    }
    if (hopSize != _hopSize) {
        _hopSize = hopSize;
        Q_EMIT hopSizeChanged();
    }
    if (useDiscoverList != _useDiscoverList) {
        _useDiscoverList = useDiscoverList;
        Q_EMIT useDiscoverListChanged();
    }
    _loaded = true;
}

QString TracePathScreenState::pathHint() const { return TracePathText::hint(_hopSize).value_or(QString()); }

void TracePathScreenState::setPathText(const QString &text) {
    // Writing back the same text notifies nobody, so a field bound in both directions does not
    // loop.
    if (text == _pathText) return;
    _pathText = text;
    Q_EMIT pathTextChanged();
}

OwnedTask<void> TracePathScreenState::traceSteps() {
    const TracePathText::Checked checked = TracePathText::check(_pathText, _hopSize);
    if (checked.text.isEmpty()) co_return;
    // The field takes the text without spaces even when an entry is refused, so the user corrects
    // exactly what was checked.
    setPathText(checked.text);
    if (checked.error) {
        // trace() clears busy only after this coroutine returns, which would be after the dialog
        // closes; clearing it here frees the run button while the message is open.
        setBusy(false);
        co_await call([&] { return DialogUtil::showErrorMessage(*checked.error, R::strings().invalid_path()); });
        co_return;
    }
    // The hashes are sent back to back without separators, and the hop size tells them apart:
    // 11,22 at size 1 becomes the two bytes 11 22.
    const QByteArray bytes = HexUtil::hexToUint8List(checked.entries.join(QString()));
    const int hopSize = _hopSize;
    const int64_t started = TimeUtil::getCurrentTimestampMilliseconds();
    const TraceDataPush push =
        co_await call([&] { return traces().latest(ConnectionManager::connection().tracePath(bytes, hopSize)); });
    // Taken before the database work, so the duration covers only the exchange with the radio.
    const int64_t finished = TimeUtil::getCurrentTimestampMilliseconds();
    QList<TraceHop> hops;
    // The job keeps its own copies of the answer and the flag, so it reads nothing from this
    // object on the other thread.
    if (const auto database = context().store()) {
        // The candidates are read and matched on the store's thread.
        auto job = [push, useDiscoverList = _useDiscoverList](SqlSession &session) {
            const QList<Contact> contacts = selectRows<Contact>(session, traceCandidatesInStoreOrder());
            QList<DiscoveredContact> discovered;
            if (useDiscoverList) discovered = selectRows<DiscoveredContact>(session, traceCandidatesInStoreOrder());
            return TraceHop::fromPush(push, contacts, discovered);
        };
        // A trace can also be dropped during the database work, so this wait goes through latest
        // as well.
        hops = co_await call([&] { return traces().latest(database->run(std::move(job))); });
    } else {
        // Without a store the trace is still shown, matched against no repeaters.
        hops = TraceHop::fromPush(push, {}, {});
    }
    setResult(std::move(hops), push.lastSnr, finished - started);
}

QString TracePathScreenState::snrText(double snr) {
    return QStringLiteral("SNR: ") + QString::number(snr, 'f', 2) + QStringLiteral("dB");
}

void TracePathScreenState::setResult(QList<TraceHop> hops, int8_t lastSnr, int64_t durationMs) {
    _hops = std::move(hops);
    // The raw value counts quarter decibels; dividing by 4.0 keeps the fraction, so -22 becomes
    // -5.5.
    _lastSnr = lastSnr / 4.0;
    _durationMs = durationMs;
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_hops.size());
    for (qsizetype i = 0; i < _hops.size(); ++i) {
        const PathView::PathItem &item = _hops.at(i).item;
        // Each row shows the SNR of the reception after it: the next hop's, the last the way back's.
        const double next = i + 1 < _hops.size() ? _hops.at(i + 1).snr : _lastSnr;
        // One candidate or none leaves the text empty. Three candidates for the one-byte hash 12
        // give the counted phrase followed by ": <12...>".
        const int count = item.getUniquePossibleRepeatersCount();
        const QString known = count > 1 ? strings.x_repeaters_known_for(count) + QStringLiteral(": <") +
                                              HexUtil::bytesToHex(item.hash) + QStringLiteral("...>")
                                        : QString();
        // The key is the hop's index, not its hash, which a return path repeats. The values must
        // stay in the order of the role names given to _rows in the constructor.
        rows.append({item.index,
                     {HexUtil::bytesToHex(item.hash.left(1)), PathView::hopTitle(item),
                      strings.hop_x(item.index + 1) + QStringLiteral(" • ") + strings.repeated_the_packet(), known,
                      snrText(next), next}});
    }
    // The rows are replaced before the signal, so whoever reacts to resultChanged finds the model
    // and the properties in agreement.
    _rows.replace(rows);
    Q_EMIT resultChanged();
}

void TracePathScreenState::reset(bool clearText) {
    _durationMs = 0;
    // An empty hop list is what turns hasResult false; the call also notifies QML.
    setResult({}, 0, 0);
    if (clearText) setPathText(QString());
}

// The rows are shifted by one reception, so the first hop's SNR appears here instead: hops of 5
// and 3 with a last SNR of 2 give a start of 5 and rows of 3 and 2.
double TracePathScreenState::startSnr() const { return _hops.isEmpty() ? 0 : _hops.first().snr; }

QString TracePathScreenState::startSnrText() const { return snrText(startSnr()); }

QString TracePathScreenState::durationText() const {
    return R::strings().duration() + QStringLiteral(": ") + QString::number(_durationMs) + QStringLiteral("ms");
}

QString TracePathScreenState::selfName() const {
    const auto self = ConnectionManager::currentSelfInfo();
    if (self && !self->name.isEmpty()) return self->name;
    return QStringLiteral("<") + R::strings().this_device() + QLatin1Char('>');
}

void TracePathScreenState::addReturnPath() {
    const TracePathText::Checked checked = TracePathText::check(_pathText, _hopSize);
    if (checked.text.isEmpty()) return;
    setPathText(checked.text);
    if (checked.error) {
        // The message is copied into the task because `checked` is gone once this method returns.
        tasks().start([error = *checked.error]() -> OwnedTask<void> {
            co_await call([&] { return DialogUtil::showErrorMessage(error, R::strings().invalid_path()); });
        });
        return;
    }
    const QStringList path = TracePathText::withReturnPath(checked.entries);
    setPathText(path.join(QLatin1Char(',')));
    // Counts only the hops added: three entries become five, so 2. A single entry has no way back
    // to add and gives 0.
    tasks().start([added = path.size() - checked.entries.size()]() -> OwnedTask<void> {
        co_await call(
            [&] { return DialogUtil::showSuccessMessage(R::strings().x_return_hops_have_been_added(added)); });
    });
}

void TracePathScreenState::toggleUseDiscoverList() {
    tasks().start([use = !_useDiscoverList]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::shouldUseDiscoverListInPathViewer().set(use); });
    });
    // The hops were named with the old choice of candidates, so the result goes; the path text is
    // still good and stays.
    reset(false);
}

void TracePathScreenState::clearPath() { reset(true); }

void TracePathScreenState::chooseHopSize(int size) {
    if (!isTraceHopSize(size)) return;
    // Entries of the old length would fail the check at the new size, so the text goes too.
    // Choosing the current size again also clears both.
    reset(true);
    if (size != _hopSize) {
        _hopSize = size;
        Q_EMIT hopSizeChanged();
    }
    tasks().start([size]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::lastSelectedTracePathSegmentSize().set(size); });
    });
    if (size != 1) {
        tasks().start([]() -> OwnedTask<void> {
            co_await call([] { return warnAboutHopSize(Preferences::hasSeenTracePathSizeRequiresFirmwareUpdate()); });
        });
    }
}

void TracePathScreenState::pickRepeaters() { tasks().start(appendPicked()); }

OwnedTask<void> TracePathScreenState::appendPicked() {
    // The picker is given the present text and returns the whole new one, which replaces the
    // field. When it returns none, the text stays.
    const std::optional<QString> path =
        co_await call([&] { return ContactSelectorBottomSheetState::appendPickedRepeaters(_pathText, _hopSize); });
    if (path) setPathText(*path);
}

void TracePathScreenState::showKnownRepeaters(int index) {
    // The index comes from QML and can be out of date once a reset or a new trace has replaced the
    // hops.
    if (index < 0 || index >= _hops.size()) return;
    const PathView::PathItem &item = _hops.at(index).item;
    // Opened, not awaited: the page answers nothing.
    Navigator::instance().open<KnownRepeatersBottomSheetState>(
        {.prefix = item.hash, .contacts = item.possibleRepeaters, .discovered = item.possibleDiscoveredRepeaters});
}
