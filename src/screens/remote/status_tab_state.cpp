/*
 * Runs the status request as an owned task and derives the tab's form from its outcome. load()
 * raises the loading flag and starts runLoad(), which stores the rows on success or shows a dialog
 * on failure. Subclasses supply the request and the texts around it.
 */
#include "status_tab_state.h"

#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"
#include "utils/retry_util.h"

#include <QVariantMap>

StatusTabState::StatusTabState(QByteArray publicKey, QObject *parent)
    : QObject(parent), _publicKey(std::move(publicKey)) {
    if (!_publicKey.isEmpty()) _watch.start(_publicKey);
}

StatusTabState::~StatusTabState() = default;

QString StatusTabState::form() const {
    // Checked before the loading flag, so a refresh keeps the received rows on show instead of
    // falling back to the spinner.
    if (_hasStatus) return QStringLiteral("rows");
    if (_loading) return QStringLiteral("spinner");
    return showsUnavailable() ? QStringLiteral("unavailable") : QStringLiteral("request");
}

QVariantList StatusTabState::rows() const {
    QVariantList list;
    for (const StatusRow &row : _rows) {
        list.append(QVariantMap{{QStringLiteral("title"), row.title},
                                {QStringLiteral("value"), row.value},
                                {QStringLiteral("clockHelp"), row.clockHelp}});
    }
    return list;
}

QString StatusTabState::emptyTitle() const { return showsUnavailable() ? unavailableTitle() : requestTitle(); }

QString StatusTabState::emptyText() const { return showsUnavailable() ? unreachableText() : requestText(); }

QString StatusTabState::emptyButtonText() const {
    return showsUnavailable() ? R::strings().retry() : R::strings().request_status();
}

void StatusTabState::setLoading(bool loading) {
    if (loading == _loading) return;
    _loading = loading;
    Q_EMIT formChanged();
}

void StatusTabState::load() {
    // The flag goes up before the task starts, so a second call during the request returns here.
    // Without a key there is no node to ask.
    if (_loading || _publicKey.isEmpty()) return;
    _requested = true;
    setLoading(true);
    _tasks.start(runLoad());
}

OwnedTask<void> StatusTabState::runLoad() {
    const std::exception_ptr failure = co_await call([this] {
        return failureOf([this]() -> OwnedTask<void> {
            QList<StatusRow> rows = co_await call(
                [this] { return RetryUtil::autoRetry([this, key = _publicKey](int) { return requestRows(key); }); });
            // Reached only when an attempt succeeded. An exception skips these lines, so the
            // earlier rows stay, and comes back as the failure.
            _rows = std::move(rows);
            _hasStatus = true;
            Q_EMIT rowsChanged();
        });
    });
    // After a first success this is also what announces the "rows" form, since rowsChanged does
    // not cover it. The flag is cleared before the dialogs, so a new request can start while one
    // is open.
    setLoading(false);
    if (!failure) co_return;
    if (DialogUtil::textForException(failure) == QLatin1String("timeout")) {
        co_await call([this] { return DialogUtil::showErrorMessage(unreachableText(), failureTitle()); });
    } else {
        co_await call([&] { return DialogUtil::showErrorException(failure, failureTitle()); });
    }
}

void StatusTabState::showClockHelp() {
    _tasks.start([]() -> OwnedTask<void> {
        co_await call([] {
            return DialogUtil::showInfoMessage(
                R::strings().this_was_the_time_on_the_repeater_clock_when_you_logged_in(),
                R::strings().repeater_clock());
        });
    });
}
