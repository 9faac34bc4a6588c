/*
 * Gives the shared settings tab its room server wording and adds the one screen opened from here,
 * for read-only access.
 */
#include "room_settings_tab_state.h"

#include "navigation/navigator.h"
#include "r.h"
#include "screens/remote/room_server_read_only_settings_screen.h"

// The texts follow the order the repeater's tab uses, with the guest password explanation last.
// That one comes from a static method, callable before the base class exists.
RoomSettingsTabState::RoomSettingsTabState(const NavigatedState &screen, QByteArray publicKey,
                                           std::optional<int> firmwareLevel, QObject *parent)
    : NodeSettingsTabState({R::strings().room_server_clock_is_already_synced(),
                            R::strings().confirm_room_server_reboot(),
                            R::strings().you_have_been_logged_out_from_this_room_server(),
                            R::strings().this_room_server_requires_a_firmware_update_to_enable_access_control(),
                            guestPasswordExplanation()},
                           screen, std::move(publicKey), firmwareLevel, parent) {}

void RoomSettingsTabState::openReadOnlySettings() {
    Navigator::instance().open<RoomServerReadOnlySettingsScreen>({.publicKey = publicKey()});
}

QString RoomSettingsTabState::guestPasswordExplanation() {
    const AppLocalizations &strings = R::strings();
    // The double line break leaves an empty line between paragraphs. Being static, the text can be
    // had without a settings tab.
    return QStringList{strings.the_guest_password_allows_logging_into_the_room_server_to_send_messages(),
                       strings.you_should_set_a_strong_password_if_youd_like_to_keep_the_room_server_private(),
                       strings.you_may_leave_it_empty_to_allow_anyone_to_send_messages_to_it()}
        .join(QStringLiteral("\n\n"));
}
