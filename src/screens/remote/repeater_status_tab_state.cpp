/*
 * Fetches a repeater's stats, turns them into status rows and supplies the repeater's wording for
 * the shared status tab. The auto-fetch preference is read once, at construction, and decides
 * whether loading starts right away.
 */
#include "repeater_status_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "preferences.h"
#include "r.h"
#include "telemetry/status_row_presenter.h"
#include "utils/call.h"

RepeaterStatusTabState::RepeaterStatusTabState(QByteArray publicKey, std::optional<int64_t> clockAtLogin,
                                               QObject *parent)
    : StatusTabState(std::move(publicKey), parent), _clockAtLogin(clockAtLogin) {
    // Called from the constructor body, when the members are set and virtual calls already reach
    // this class's overrides.
    readPreference();
}

void RepeaterStatusTabState::readPreference() {
    _autoFetch = Preferences::isRemoteManagementAutoFetchStatusEnabled().value();
    // Emitted after the flag is set, since showsUnavailable() returns it, and before any load
    // begins.
    Q_EMIT formChanged();
    if (_autoFetch) load();
}

QCoro::Task<QList<StatusRow>> RepeaterStatusTabState::requestRows(QByteArray publicKey) {
    // Copied before the suspension, so building the rows afterwards reads no member of the tab.
    const std::optional<int64_t> clock = _clockAtLogin;
    const RepeaterStats stats = co_await ConnectionManager::connection().getRepeaterStatus(std::move(publicKey));
    co_return StatusRowPresenter::repeaterRows(stats, clock);
}

QString RepeaterStatusTabState::failureTitle() const { return R::strings().failed_to_load_repeater_stats(); }

QString RepeaterStatusTabState::unreachableText() const {
    return R::strings().your_session_may_have_expired_or_this_repeater_may_be_unreachable();
}

QString RepeaterStatusTabState::requestTitle() const { return R::strings().repeater_status(); }

QString RepeaterStatusTabState::requestText() const {
    return R::strings().to_use_minimal_mesh_traffic_please_manually_request_the_repeater_status();
}

QString RepeaterStatusTabState::unavailableTitle() const { return R::strings().repeater_status_unavailable(); }
