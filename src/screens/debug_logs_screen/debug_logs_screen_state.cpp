/*
 * Shows the lines held by MemoryLogger as a list and copies, saves or clears them. A change in the
 * logger only marks the list out of date and queues one readLines, which rebuilds the rows,
 * measures the lines that are new and publishes the width of the widest. Each line has a running
 * number as its id, and that is how lines already measured are recognised. The three actions work
 * on the logger directly, not on the rows shown.
 */
#include "screens/debug_logs_screen/debug_logs_screen_state.h"

#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/memory_logger.h"
#include "utils/time_util.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>

const ScreenRegistration &DebugLogsScreenState::registration = ScreenRegistry::add<DebugLogsScreenState>();

namespace {
constexpr int kLinePointSize = 10;

// Space to tilde; tabs and other control characters do not count. An empty line passes and gets
// the width 0.
bool isPrintableAscii(const QString &text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}
} // namespace

DebugLogsScreenState::DebugLogsScreenState(Args, QObject *parent)
    : ScreenState(parent), _lines({"line"}), _font(QFontDatabase::systemFont(QFontDatabase::FixedFont)) {
    // Has to come before readLines, which measures with this font.
    _font.setPointSize(kLinePointSize);
    connect(MemoryLogger::logStream(), &MemoryLogger::logsChanged, this, &DebugLogsScreenState::markOutOfDate);
    readLines();
}

DebugLogsScreenState::~DebugLogsScreenState() = default;

void DebugLogsScreenState::markOutOfDate() {
    // Many lines logged in one go lead to a single queued readLines, as the flag stays set until
    // it runs.
    if (_outOfDate) return;
    _outOfDate = true;
    QMetaObject::invokeMethod(this, &DebugLogsScreenState::readLines, Qt::QueuedConnection);
}

void DebugLogsScreenState::readLines() {
    // Cleared first, so that a line logged from here on queues another reading.
    _outOfDate = false;
    const QStringList &logged = MemoryLogger::memoryLogs();
    // The id of the first line held: with 1200 counted and 1000 held, the ids run from 200 to
    // 1199.
    const qint64 first = MemoryLogger::loggedCount() - logged.size();
    const qint64 shownFirst = _lines.rowCount() > 0 ? _lines.rows().constFirst().id : first;
    const qint64 shownEnd = shownFirst + _lines.rowCount();

    QList<KeyedRowListModel::Row> rows;
    rows.reserve(logged.size());
    for (qsizetype i = 0; i < logged.size(); ++i)
        rows.append({first + i, {logged.at(i)}});

    // Widths of the lines that stay, then of the new ones, each measured once.
    const qint64 kept = std::clamp<qint64>(shownEnd - first, 0, qint64(_widths.size()));
    // If ids 100 to 149 were shown and 110 to 154 are held now, kept is 150 - 110 = 40: the first
    // 10 widths go and 5 lines are measured below. When none of the shown lines is left the
    // difference is not positive, the clamp gives 0 and all are measured anew.
    _widths.erase(_widths.begin(), _widths.end() - kept);
    const QFontMetricsF metrics(_font);
    // In a fixed-pitch font every printable ASCII character has the same
    // advance: such a line (nearly every line) is measured by its length.
    const qreal asciiAdvance = QFontInfo(_font).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char('0')) : 0;
    // Starts at the first line without a width, since the widths kept belong to the first lines
    // held.
    for (qsizetype i = qsizetype(_widths.size()); i < logged.size(); ++i) {
        const QString &line = logged.at(i);
        _widths.push_back(asciiAdvance > 0 && isPrintableAscii(line) ? asciiAdvance * qreal(line.size())
                                                                     : metrics.horizontalAdvance(line));
    }

    // Replaced only now, because the range shown before was taken from the old rows above.
    _lines.replace(rows);
    // Without lines there is no largest element to dereference, hence the 0.
    _contentWidth = _widths.empty() ? 0 : *std::max_element(_widths.cbegin(), _widths.cend());
    Q_EMIT linesChanged();
}

QByteArray DebugLogsScreenState::logText() { return MemoryLogger::memoryLogs().join(QLatin1Char('\n')).toUtf8(); }

void DebugLogsScreenState::copyLog() {
    // The lambda captures nothing and reads the log through a static function, so it uses nothing
    // of this object.
    tasks().start([]() -> OwnedTask<void> { co_await ClipboardUtil::copy(QString::fromUtf8(logText())); });
}

void DebugLogsScreenState::saveLogs() {
    tasks().start([]() -> OwnedTask<void> {
        const QString name =
            QStringLiteral("trellune_log_") +
            TimeUtil::toLocal(TimeUtil::getCurrentTimestampMilliseconds()).toString(QStringLiteral("yyyyMMdd_HHmmss")) +
            QStringLiteral(".txt");
        // A handler may not contain co_await, so the exception is kept and its dialog shown after
        // the try block.
        std::exception_ptr failure;
        std::optional<QString> path;
        try {
            path = co_await DialogUtil::saveFile(name, logText());
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (failure) {
            // With neither a failure nor a path, nothing was saved and no message appears.
            co_await DialogUtil::showErrorException(failure, R::strings().failed_to_save_log());
        } else if (path) {
            co_await DialogUtil::showSuccessMessage(R::strings().log_saved());
        }
    });
}

void DebugLogsScreenState::clearLogs() {
    tasks().start([]() -> OwnedTask<void> {
        const bool confirmed =
            co_await DialogUtil::showConfirmDialog(R::strings().clear_log_info(), R::strings().clear_log());
        // The rows are not touched here; they are replaced only in readLines.
        if (confirmed) MemoryLogger::clear();
    });
}
