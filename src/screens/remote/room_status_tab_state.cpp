/*
 * Fetches a room server's stats, turns them into status rows and supplies the room's wording for
 * the shared status tab.
 */
#include "room_status_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "r.h"
#include "telemetry/status_row_presenter.h"

// Starts no load, unlike the repeater's tab, which may fetch on construction.
RoomStatusTabState::RoomStatusTabState(QByteArray publicKey, QObject *parent)
    : StatusTabState(std::move(publicKey), parent) {}

// The rows are built from the reply alone; no login clock is passed along as it is for a repeater.
QCoro::Task<QList<StatusRow>> RoomStatusTabState::requestRows(QByteArray publicKey) {
    const RoomStats stats = co_await ConnectionManager::connection().getRoomStatus(std::move(publicKey));
    co_return StatusRowPresenter::roomRows(stats);
}

QString RoomStatusTabState::failureTitle() const { return R::strings().failed_to_load_room_stats(); }

QString RoomStatusTabState::unreachableText() const {
    return R::strings().your_session_may_have_expired_or_this_room_may_be_unreachable();
}

QString RoomStatusTabState::requestTitle() const { return R::strings().request_room_status(); }

QString RoomStatusTabState::requestText() const {
    return R::strings().to_use_minimal_mesh_traffic_please_manually_request_the_room_server_status();
}

QString RoomStatusTabState::unavailableTitle() const { return R::strings().room_status_unavailable(); }
