/*
 * Holds the two antenna heights as the text being typed and turns them into numbers only when
 * save() closes the screen with them. Text that doesn't read as a whole number doesn't stop the
 * save; its height is just absent from the result.
 */
#include "screens/tools/coverage_map_tool_settings_screen_state.h"

const ScreenRegistration &CoverageMapToolSettingsScreenState::registration =
    ScreenRegistry::add<CoverageMapToolSettingsScreenState>("CoverageMapToolSettingsScreen");

CoverageMapToolSettingsScreenState::CoverageMapToolSettingsScreenState(Args args, QObject *parent)
    : ScreenState(parent), _heightAText(QString::number(args.antennaHeightA)),
      _heightBText(QString::number(args.antennaHeightB)) {}

void CoverageMapToolSettingsScreenState::setHeightAText(const QString &text) {
    if (text == _heightAText) return;
    _heightAText = text;
    Q_EMIT heightsChanged();
}

void CoverageMapToolSettingsScreenState::setHeightBText(const QString &text) {
    if (text == _heightBText) return;
    _heightBText = text;
    Q_EMIT heightsChanged();
}

std::optional<int64_t> CoverageMapToolSettingsScreenState::parseWholeNumber(const QString &text) {
    const QString trimmed = text.trimmed();
    const QString digits =
        trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed;
    if (digits.isEmpty()) return std::nullopt;
    // Leaves toLongLong() only plain ASCII digits after one sign: "+12" is checked as "12" and
    // passes, "--5" as "-5" and fails.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Digits can still overflow: 9223372036854775808 passes the loop and fails here.
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return int64_t(value);
}

void CoverageMapToolSettingsScreenState::save() {
    close(CoverageMapToolSettings{parseWholeNumber(_heightAText), parseWholeNumber(_heightBText)});
}
