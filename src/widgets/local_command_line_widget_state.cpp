/*
 * Runs commands typed into the console and shows the stored history. The two sides meet only in
 * the database: send() writes the command and its reply there, and the watch opened by start()
 * hands the rows to showLines(), which refills the line model. Sending therefore never touches the
 * lines directly. Commands from the input and from a line's menu both pass through
 * sendCommandMessage().
 */
#include "widgets/local_command_line_widget_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "exceptions/companion_error_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/result_dropped.h"
#include "widgets/command_line_secrets.h"

#include <algorithm>

namespace {
// The match is exact and case-sensitive, so "Reboot" or "reboot " counts as an ordinary command.
bool isPowerCommand(const QString &command) {
    return command == QLatin1String("reboot") || command == QLatin1String("poweroff") ||
           command == QLatin1String("shutdown");
}

// Unsupported command (1) or illegal argument (6).
bool isNotSupported(const std::exception_ptr &failure) {
    return CompanionErrorException::hasCode(failure, 1) || CompanionErrorException::hasCode(failure, 6);
}
} // namespace

LocalCommandLineWidgetState::LocalCommandLineWidgetState(QObject *parent) : QObject(parent) {}

LocalCommandLineWidgetState::~LocalCommandLineWidgetState() = default;

void LocalCommandLineWidgetState::start() {
    // Further calls do nothing once the watch exists; a call made without a database leaves
    // `_history` null, so a later one can still start it.
    if (_history) return;
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _history = _database->watchLocalCommandLineMessages();
    _history->listen(this, [this](const QList<LocalCommandLineMessage> &rows) { showLines(rows); });
}

void LocalCommandLineWidgetState::showLines(QList<LocalCommandLineMessage> rows) {
    // Oldest first; a command and its reply can share a millisecond.
    std::sort(rows.begin(), rows.end(), [](const LocalCommandLineMessage &a, const LocalCommandLineMessage &b) {
        // Equal times fall back to the id, which keeps the order the same on each refresh.
        return a.timestamp != b.timestamp ? a.timestamp < b.timestamp : a.id < b.id;
    });
    QList<KeyedRowListModel::Row> lines;
    lines.reserve(rows.size());
    for (const LocalCommandLineMessage &row : std::as_const(rows)) {
        // The menu sends the stored text, so a command that sets a secret is not offered again.
        const bool canSendAgain = row.isOutgoing && !CommandLineSecrets::setsSecret(row.text_);
        // The values must stay in the order of the role names given to `_lines`.
        lines.append({row.id, {row.text_, row.isOutgoing, qint64(row.timestamp), canSendAgain}});
    }
    _lines.replace(lines);
    Q_EMIT linesReplaced();
}

void LocalCommandLineWidgetState::setInput(const QString &input) {
    if (input == _input) return;
    _input = input;
    Q_EMIT inputChanged();
}

void LocalCommandLineWidgetState::sendCommandMessage(const QString &command, bool clearInputField) {
    const QString text = command.isEmpty() ? _input : command;
    if (text.isEmpty()) return;
    _tasks.start(send(text, clearInputField));
}

OwnedTask<void> LocalCommandLineWidgetState::send(QString command, bool clearInputField) {
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    const bool power = isPowerCommand(command);
    // True while a clear is still due. Resetting it after clearing keeps the later steps from
    // wiping text typed while the reply was awaited.
    bool inputToClear = clearInputField;
    std::exception_ptr failure;
    try {
        // If storing fails, the command is not sent and the failure is handled below.
        if (database)
            co_await database->insertLocalCommandLineMessage(CommandLineSecrets::storedCommand(command), true);
        if (power && inputToClear) {
            setInput({});
            inputToClear = false;
        }
        try {
            const QString reply = co_await ConnectionManager::connection().runLocalCliCommand(command);
            if (database)
                co_await database->insertLocalCommandLineMessage(CommandLineSecrets::storedReply(command, reply),
                                                                 false);
        } catch (const ResultDropped &) {
            // Caught ahead of the general handler, which would otherwise swallow it for a power
            // command and let the coroutine carry on.
            throw;
        } catch (...) {
            // The radio may go down before it answers a power command.
            if (!power) throw;
        }
        if (inputToClear) {
            setInput({});
            inputToClear = false;
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // C++ forbids co_await inside a catch block, so the failure is kept and dealt with after
        // it.
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (isNotSupported(failure)) {
        // The exception skipped the clearing above, so it is done here: the radio did answer.
        if (inputToClear) setInput({});
        if (database) co_await database->insertLocalCommandLineMessage(R::strings().not_supported(), false);
        co_return;
    }
    co_await DialogUtil::showErrorException(failure, R::strings().failed_to_send_message());
}

QStringList LocalCommandLineWidgetState::lineActions(int row) const {
    if (row < 0 || row >= _lines.rowCount()) return {};
    QStringList actions{QStringLiteral("copy")};
    if (_lines.value(row, QByteArrayLiteral("canSendAgain")).toBool()) actions.append(QStringLiteral("send_again"));
    return actions;
}

void LocalCommandLineWidgetState::runLineAction(int row, const QString &action) {
    // Covers a row outside the list as well, and leaves "send_again" as the only other action
    // below.
    if (!lineActions(row).contains(action)) return;
    const QString text = _lines.value(row, QByteArrayLiteral("text")).toString();
    if (action == QLatin1String("copy")) {
        _tasks.start([text]() -> OwnedTask<void> { co_await ClipboardUtil::copy(text); });
    } else {
        // False keeps whatever is being typed in the input.
        sendCommandMessage(text, false);
    }
}
