#include "repeater_guest_tools_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "r.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/repeater_neighbours_map_screen.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

RepeaterGuestToolsTabState::RepeaterGuestToolsTabState(QByteArray publicKey, std::optional<int> firmwareLevel,
                                                       QObject *parent)
    : QObject(parent), _publicKey(std::move(publicKey)), _level(firmwareLevel) {}

void RepeaterGuestToolsTabState::openOwnerInfo() {
    if (const auto refusal = LevelGate::refusal(
            _level, LevelGate::ownerInfoMinimum,
            R::strings().this_repeater_requires_a_firmware_update_to_enable_guest_access_to_owner_info())) {
        _tasks.start([refusal = *refusal]() -> OwnedTask<void> {
            co_await call([&] { return DialogUtil::showErrorMessage(refusal.message, refusal.title); });
        });
        return;
    }
    if (_ownerInfoBusy) return;
    _ownerInfoBusy = true;
    Q_EMIT busyChanged();
    _tasks.start(getOwnerInfo());
}

void RepeaterGuestToolsTabState::openNeighbours() {
    if (const auto refusal = LevelGate::refusal(
            _level, LevelGate::neighboursMinimum,
            R::strings().this_repeater_requires_a_firmware_update_to_enable_guest_access_to_neighbours())) {
        _tasks.start([refusal = *refusal]() -> OwnedTask<void> {
            co_await call([&] { return DialogUtil::showErrorMessage(refusal.message, refusal.title); });
        });
        return;
    }
    if (_neighboursBusy) return;
    _neighboursBusy = true;
    Q_EMIT busyChanged();
    _tasks.start(getNeighboursPaginated());
}

void RepeaterGuestToolsTabState::openTelemetry() {
    Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = _publicKey});
}

OwnedTask<void> RepeaterGuestToolsTabState::getOwnerInfo() {
    const QByteArray key = _publicKey;
    std::exception_ptr failure;
    try {
        Connection &connection = ConnectionManager::connection();
        const OwnerInfoResponse reply = co_await call([&] { return connection.getOwnerInfo(key); });
        Navigator::instance().open<ViewOwnerInfoScreenState>({.publicKey = key, .ownerInfo = reply});
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    _ownerInfoBusy = false;
    Q_EMIT busyChanged();
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}

OwnedTask<void> RepeaterGuestToolsTabState::getNeighboursPaginated() {
    const QByteArray key = _publicKey;
    std::exception_ptr failure;
    try {
        Connection &connection = ConnectionManager::connection();
        const RepeaterNeighboursResponse reply = co_await call([&] { return connection.getNeighbours(key, 0, 0); });
        if (reply.totalCount == 0) {
            _neighboursBusy = false;
            Q_EMIT busyChanged();
            co_await call([] {
                return DialogUtil::showInfoMessage(R::strings().the_neighbours_list_for_this_repeater_is_empty());
            });
            co_return;
        }
        Navigator::instance().open<RepeaterNeighboursMapScreen>(
            {.publicKey = key,
             .neighbours = RepeaterNeighboursMapScreen::neighboursOf(reply),
             .isGuest = true,
             .isPaginated = true,
             .totalNeighbours = int(reply.totalCount)});
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    _neighboursBusy = false;
    Q_EMIT busyChanged();
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}
