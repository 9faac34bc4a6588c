/*
 * Converts between what is typed in setting fields and what commands or replies carry. The
 * position helpers and the paste split all rest on number(), so they agree on what counts as a
 * number.
 */
#include "node_setting_input.h"

#include "exceptions/custom_exception.h"
#include "r.h"
#include "utils/decimal_util.h"

#include <QStringList>

#include <cmath>

std::optional<double> NodeSettingInput::number(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<QString> NodeSettingInput::passwordRefusal(const QString &password, bool emptyAllowed) {
    const AppLocalizations &strings = R::strings();
    if (password.isEmpty() && !emptyAllowed) return strings.password_is_required();
    // The limit counts UTF-8 bytes, not characters: eight "é" are 16 bytes and are refused, while
    // fifteen ASCII letters pass.
    const qsizetype bytes = password.toUtf8().size();
    if (bytes > maxPasswordBytes)
        return strings.password_is_too_long() + QLatin1Char(' ') + strings.x_of_y_bytes_used(bytes, maxPasswordBytes);
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> NodeSettingInput::pastedPair(const QString &text) {
    if (!text.contains(QLatin1Char(','))) return std::nullopt;
    const QStringList pieces = text.split(QLatin1Char(','));
    // Surrounding spaces pass because number() trims, but an empty piece fails, so "52.1," gives
    // no pair.
    if (!number(pieces.first()) || !number(pieces.last())) return std::nullopt;
    return std::make_pair(pieces.first(), pieces.last());
}

QString NodeSettingInput::positionFromReply(const QString &reply) {
    const auto value = number(reply);
    if (!value) throw CustomException(R::strings().not_a_number_x(reply));
    return DecimalUtil::shortestText(*value);
}

QString NodeSettingInput::positionForCommand(const QString &field) {
    return DecimalUtil::shortestText(number(field).value_or(0.0));
}
