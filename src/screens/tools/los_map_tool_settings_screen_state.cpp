/*
 * Turns the line-of-sight settings into editable text and back: the constructor fills the fields
 * from the settings handed in, QML edits them in place, and save() parses them and closes the
 * screen with the result. A number that does not read goes back as absent instead of keeping the
 * screen open.
 */
#include "screens/tools/los_map_tool_settings_screen_state.h"

#include "screens/tools/coverage_map_tool_settings_screen_state.h"
#include "utils/decimal_util.h"

#include <cmath>

const ScreenRegistration &LosMapToolSettingsScreenState::registration =
    ScreenRegistry::add<LosMapToolSettingsScreenState>("LosMapToolSettingsScreen");

LosMapToolSettingsScreenState::LosMapToolSettingsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _frequencyText(DecimalUtil::shortestText(args.settings.frequencyMhz)),
      _nameA(args.settings.nameA), _heightAText(QString::number(args.settings.heightA)), _nameB(args.settings.nameB),
      _heightBText(QString::number(args.settings.heightB)) {}

std::optional<double> LosMapToolSettingsScreenState::parseFrequency(const QString &text) {
    bool read = false;
    const double value = text.trimmed().toDouble(&read);
    if (!read || !std::isfinite(value)) return std::nullopt;
    return value;
}

void LosMapToolSettingsScreenState::save() {
    close(LosMapToolSettings{parseFrequency(_frequencyText), _nameA.left(maxNameLength),
                             CoverageMapToolSettingsScreenState::parseWholeNumber(_heightAText),
                             _nameB.left(maxNameLength),
                             CoverageMapToolSettingsScreenState::parseWholeNumber(_heightBText)});
}
