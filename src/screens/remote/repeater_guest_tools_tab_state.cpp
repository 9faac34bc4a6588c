/*
 * Opens the guest tools of one repeater. Owner information and neighbours go through the same
 * steps: check the firmware level, check and set a busy flag, then run a task that asks the node
 * and opens a screen with the reply. Each task clears its flag before it shows a dialog, so the
 * button is released while the message is still up.
 */
#include "repeater_guest_tools_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/repeater_neighbours_map_screen.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "utils/call.h"

RepeaterGuestToolsTabState::RepeaterGuestToolsTabState(QByteArray publicKey, std::optional<int> firmwareLevel,
                                                       QObject *parent)
    : QObject(parent), _publicKey(std::move(publicKey)), _level(firmwareLevel) {}

void RepeaterGuestToolsTabState::openOwnerInfo() {
    if (const auto refusal = LevelGate::refusal(
            _level, LevelGate::ownerInfoMinimum,
            R::strings().this_repeater_requires_a_firmware_update_to_enable_guest_access_to_owner_info())) {
        // The refusal is copied into the task because the local optional is gone once this method
        // returns. No busy flag is set on this path.
        _tasks.start([refusal = *refusal]() -> OwnedTask<void> {
            co_await call([&] { return DialogUtil::showErrorMessage(refusal.message, refusal.title); });
        });
        return;
    }
    if (_ownerInfoBusy) return;
    // Set before the task starts, so a second tap during the request returns above and sends
    // nothing.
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
    // One signal serves both busy properties, so each is read again when either changes.
    Q_EMIT busyChanged();
    _tasks.start(getNeighboursPaginated());
}

void RepeaterGuestToolsTabState::openTelemetry() {
    // Needs neither a level check nor a busy flag, since no request is made here.
    Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = _publicKey});
}

OwnedTask<void> RepeaterGuestToolsTabState::getOwnerInfo() {
    const QByteArray key = _publicKey;
    // The failure is kept as a value because C++ does not allow co_await inside a catch block, and
    // because the flag has to be cleared on success and failure alike.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const OwnerInfoResponse reply =
                co_await call([&] { return ConnectionManager::connection().getOwnerInfo(key); });
            // Opened inside the guarded part, so an exception thrown here is reported like a
            // failed request.
            Navigator::instance().open<ViewOwnerInfoScreenState>({.publicKey = key, .ownerInfo = reply});
        });
    });
    _ownerInfoBusy = false;
    Q_EMIT busyChanged();
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}

OwnedTask<void> RepeaterGuestToolsTabState::getNeighboursPaginated() {
    const QByteArray key = _publicKey;
    // Lives outside the inner task, which sets it by reference, so that the message can wait until
    // the flag is cleared. It stays false if the request throws.
    bool empty = false;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const RepeaterNeighboursResponse reply =
                co_await call([&] { return ConnectionManager::connection().getNeighbours(key, 0, 0); });
            empty = reply.totalCount == 0;
            // Leaves the inner task alone; the outer one goes on to clear the flag and show the
            // message.
            if (empty) co_return;
            Navigator::instance().open<RepeaterNeighboursMapScreen>(
                RepeaterNeighboursMapScreen::firstPage(key, reply, true));
        });
    });
    _neighboursBusy = false;
    Q_EMIT busyChanged();
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
    } else if (empty) {
        co_await call(
            [] { return DialogUtil::showInfoMessage(R::strings().the_neighbours_list_for_this_repeater_is_empty()); });
    }
}
