/*
 * Opens the screens that change a repeater's settings, handing each one the tab's public key.
 * Owner info is refused below a minimum firmware level, while neighbours stays available and the
 * level only picks how the first list is fetched. Either fetch finishes here before the map screen
 * opens, because that screen is given its first list as an argument.
 */
#include "repeater_settings_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "objects/neighbours_reply.h"
#include "r.h"
#include "screens/remote/change_identity_key_screen.h"
#include "screens/remote/change_owner_info_screen_state.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/network_settings_screen.h"
#include "screens/remote/repeat_settings_screen.h"
#include "screens/remote/repeater_manage_regions_screen.h"
#include "screens/remote/repeater_neighbours_map_screen.h"
#include "utils/call.h"

// The five texts are matched by position, in the same order the room server's tab uses: clock
// already synced, reboot question, logged out, access control refusal, guest password explanation.
// Swapping two would show the wrong text.
RepeaterSettingsTabState::RepeaterSettingsTabState(const NavigatedState &screen, QByteArray publicKey,
                                                   std::optional<int> firmwareLevel, QObject *parent)
    : NodeSettingsTabState(
          {R::strings().repeater_clock_is_already_synced(), R::strings().confirm_repeater_reboot(),
           R::strings().you_have_been_logged_out_from_this_repeater(),
           R::strings().this_repeater_requires_a_firmware_update_to_enable_access_control(),
           R::strings().the_guest_password_allows_viewing_the_repeater_status_from_anywhere_on_the_mesh()},
          screen, std::move(publicKey), firmwareLevel, parent) {}

void RepeaterSettingsTabState::openIdentityKey() {
    Navigator::instance().open<ChangeIdentityKeyScreen>({.publicKey = publicKey()});
}

void RepeaterSettingsTabState::openManageRegions() {
    Navigator::instance().open<RepeaterManageRegionsScreen>({.publicKey = publicKey()});
}

void RepeaterSettingsTabState::openNetworkSettings() {
    Navigator::instance().open<NetworkSettingsScreen>({.publicKey = publicKey()});
}

void RepeaterSettingsTabState::openRepeatSettings() {
    Navigator::instance().open<RepeatSettingsScreen>({.publicKey = publicKey()});
}

void RepeaterSettingsTabState::openOwnerInfo() {
    // An empty result means the level is high enough and the screen may open.
    if (const auto refusal =
            LevelGate::refusal(firmwareLevel(), LevelGate::ownerInfoMinimum,
                               R::strings().this_repeater_requires_a_firmware_update_to_enable_owner_info())) {
        // This method is not a coroutine and cannot await the message, so the task is handed to
        // tasks() and the return keeps the screen closed.
        tasks().start(showRefusal(refusal->message, refusal->title));
        return;
    }
    Navigator::instance().open<ChangeOwnerInfoScreenState>({.publicKey = publicKey()});
}

void RepeaterSettingsTabState::openNeighbours() {
    // A missing level counts as 0. With the minimum at 1, no level gives 0 and takes the text
    // command, while level 1 takes the binary request.
    const bool binary = firmwareLevel().value_or(0) >= LevelGate::neighboursMinimum;
    // `binary` is captured by value because the coroutine can resume after openNeighbours() has
    // returned.
    runAction(QStringLiteral("neighbours"), [this, binary]() -> OwnedTask<void> {
        if (binary) {
            co_await neighboursByRequest();
        } else {
            co_await neighboursByCommand();
        }
    });
}

OwnedTask<void> RepeaterSettingsTabState::neighboursByCommand() {
    const NeighboursReply reply = NeighboursReply::read(co_await command(QStringLiteral("neighbors")));
    const AppLocalizations &strings = R::strings();
    if (reply.kind == NeighboursReply::Kind::NotSupported) {
        co_await showRefusal(strings.the_neighbours_feature_is_not_supported_by_the_firmware_on_this_repeater());
        co_return;
    }
    if (reply.kind == NeighboursReply::Kind::Empty) {
        co_await call(
            [&] { return DialogUtil::showInfoMessage(strings.the_neighbours_list_for_this_repeater_is_empty()); });
        co_return;
    }
    // With isPaginated false the map screen's canLoadMore() stays false, whatever total it holds.
    Navigator::instance().open<RepeaterNeighboursMapScreen>(
        {.publicKey = publicKey(), .neighbours = reply.neighbours, .isGuest = false, .isPaginated = false});
}

OwnedTask<void> RepeaterSettingsTabState::neighboursByRequest() {
    const QByteArray key = publicKey();
    // The reply is awaited before anything opens, so a request that throws leaves the user on this
    // tab.
    const RepeaterNeighboursResponse reply =
        co_await call([&] { return ConnectionManager::connection().getNeighbours(key, 0, 0); });
    Navigator::instance().open<RepeaterNeighboursMapScreen>(RepeaterNeighboursMapScreen::firstPage(key, reply, false));
}
