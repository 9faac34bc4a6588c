/*
 * Connects the packet logger, the connection state and the stored channels to the log screen. Each
 * logger change passes through setEntries(), which updates the model between two signals; channel
 * changes go straight to the model. Copying and saving format the entries held at the moment of
 * the call and then run as tasks, while clearing goes to the logger and comes back as an empty
 * list.
 */
#include "screens/tools/rx_log_screen_state.h"

#include "database/database.h"
#include "manager/connection_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "trellune/rx_memory_logger.h"
#include "utils/call.h"
#include "utils/time_util.h"

const ScreenRegistration &RxLogScreenState::registration = ScreenRegistry::add<RxLogScreenState>("RxLogScreen");

RxLogScreenState::RxLogScreenState(Args, QObject *parent)
    : ScreenState(parent), _connected(ConnectionManager::isConnected()) {
    setEntries(RxMemoryLogger::memoryLogs());
    connect(ConnectionManager::connectionStateStream(), &ConnectionManager::connectionStateChanged, this,
            [this](bool connected) {
                // A repeated state is dropped, so connectedChanged() stands for a real change.
                if (connected == _connected) return;
                _connected = connected;
                Q_EMIT connectedChanged();
            });
    // Without a store the model keeps its empty channel list.
    if (const auto database = context().store()) {
        _channelsWatch = database->watchChannels();
        _channelsWatch->listen(this, [this](const QList<Channel> &channels) { _model.setChannels(channels); });
    }
    connect(RxMemoryLogger::logStream(), &RxMemoryLogger::logsChanged, this,
            [this](const QList<RxLogEntry> &entries) { setEntries(entries); });
}

RxLogScreenState::~RxLogScreenState() = default;

void RxLogScreenState::setEntries(const QList<RxLogEntry> &entries) {
    Q_EMIT entriesAboutToChange();
    // loggedCount() has to belong to the same moment as entries: the model numbers the rows back
    // from it, and a count ahead of the list would give packets already shown new keys.
    _model.setEntries(entries, RxMemoryLogger::loggedCount());
    Q_EMIT entriesChanged();
}

QString RxLogScreenState::subtitle() const { return R::strings().showing_x_packets(entryCount()); }

void RxLogScreenState::copyLog() { copyText(RxLogRow::formatLogs(_model.entries())); }

void RxLogScreenState::copyText(const QString &text) {
    tasks().start([text]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

void RxLogScreenState::saveLog() {
    // The text is made before the task starts, so packets that arrive while the file dialog is
    // open are not in the file.
    tasks().start([text = RxLogRow::formatLogs(_model.entries())]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        const QString name = QStringLiteral("trellune_rxlog_") +
                             QDateTime::fromMSecsSinceEpoch(TimeUtil::getCurrentTimestampMilliseconds())
                                 .toLocalTime()
                                 .toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                             QStringLiteral(".json");
        std::exception_ptr failure;
        std::optional<QString> saved;
        try {
            saved = co_await call([&] { return DialogUtil::saveFile(name, text.toUtf8()); });
        } catch (const std::exception &) {
            // Kept for use after the handler, where co_await is allowed again.
            failure = std::current_exception();
        }
        if (failure) {
            co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_save_log()); });
        } else if (saved) {
            // With an empty result and no exception neither branch runs, so no message appears.
            co_await call([&] { return DialogUtil::showSuccessMessage(strings.log_saved()); });
        }
    });
}

void RxLogScreenState::clearLog() {
    tasks().start([]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        const bool confirmed = co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_the_rx_log(),
                                                 strings.clear_rx_log());
        });
        // The logger announces the empty list, which this screen shows.
        if (confirmed) RxMemoryLogger::clear();
    });
}
