/*
 * Supplies the "repeat" setting's name and texts to NodeModeScreenState, which the class otherwise
 * uses unchanged.
 */
#include "repeat_settings_screen_state.h"

#include "r.h"

#include <QStringList>

const ScreenRegistration &RepeatSettingsScreenState::registration = ScreenRegistry::add<RepeatSettingsScreenState>();

// descriptionText() runs here before the base class is constructed, so it has to stay static and
// free of the object's members.
RepeatSettingsScreenState::RepeatSettingsScreenState(Args args, QObject *parent)
    : NodeModeScreenState(std::move(args.publicKey), QStringLiteral("repeat"),
                          {R::strings().repeat_settings(), R::strings().repeat_mode(), descriptionText()}, parent) {}

QString RepeatSettingsScreenState::descriptionText() {
    const AppLocalizations &strings = R::strings();
    // Gives four lines: the introduction, then three entries passed through item().
    return QStringList{strings.when_enabled_this_device_will(), item(strings.repeat_all_flood_packets()),
                       item(strings.repeat_direct_packets_where_it_is_the_next_hop()),
                       item(strings.respond_to_path_tracing_and_zero_hop_pings())}
        .join(QLatin1Char('\n'));
}
