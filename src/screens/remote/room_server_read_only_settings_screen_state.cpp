/*
 * Sets up the shared mode screen for the "allow.read.only" setting, with a title, a mode label and
 * a text explaining both positions of the switch.
 */
#include "room_server_read_only_settings_screen_state.h"

#include "r.h"

#include <QStringList>

const ScreenRegistration &RoomServerReadOnlySettingsScreenState::registration =
    ScreenRegistry::add<RoomServerReadOnlySettingsScreenState>();

// descriptionText() runs before the base class is constructed, which works because it is static
// and touches no member.
RoomServerReadOnlySettingsScreenState::RoomServerReadOnlySettingsScreenState(Args args, QObject *parent)
    : NodeModeScreenState(std::move(args.publicKey), QStringLiteral("allow.read.only"),
                          {R::strings().read_only_settings(), R::strings().read_only_mode(), descriptionText()},
                          parent) {}

QString RoomServerReadOnlySettingsScreenState::descriptionText() {
    const AppLocalizations &strings = R::strings();
    // Gives eight lines: a heading with three items, a blank line from the empty QString, then a
    // heading with two items. Only the blank password item is missing from the second group.
    return QStringList{strings.when_enabled_this_room_server_will(),
                       item(strings.allow_blank_password_to_read_message_history()),
                       item(strings.allow_guest_password_to_read_and_post_messages()),
                       item(strings.allow_admin_password_full_access()),
                       QString(),
                       strings.when_disabled_this_room_server_will(),
                       item(strings.allow_guest_password_to_read_and_post_messages()),
                       item(strings.allow_admin_password_full_access())}
        .join(QLatin1Char('\n'));
}
