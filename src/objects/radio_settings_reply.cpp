/*
 * Parses a four-part radio settings reply and builds the command that writes such settings. The
 * helpers convert one part each and throw the same exception for bad text, so read returns either
 * a complete result or nothing.
 */
#include "objects/radio_settings_reply.h"

#include "exceptions/custom_exception.h"
#include "exceptions/unexpected_response_exception.h"
#include "r.h"
#include "utils/decimal_util.h"

#include <QStringList>

#include <cmath>

namespace {
CustomException notANumber(const QString &part) { return CustomException(R::strings().not_a_number_x(part)); }

double readReplyDecimal(const QString &part) {
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) throw notANumber(part);
    return value;
}

int readReplyInteger(const QString &part) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    if (!ok) throw notANumber(part);
    return value;
}
} // namespace

RadioSettingsReply RadioSettingsReply::read(const QString &reply) {
    const QStringList parts = reply.split(QLatin1Char(','));
    if (parts.size() != 4) throw UnexpectedResponseException(R::strings().radio_settings_could_not_be_parsed());
    RadioSettingsReply settings;
    // Fixed notation pads or rounds to three decimals: "869.5" becomes "869.500".
    settings.frequencyText = QString::number(readReplyDecimal(parts[0]), 'f', 3);
    settings.bandwidth = readReplyDecimal(parts[1]);
    settings.spreadingFactor = readReplyInteger(parts[2]);
    settings.codingRate = readReplyInteger(parts[3]);
    return settings;
}

QString RadioSettingsReply::setCommand(const QString &frequencyText, double bandwidth, int spreadingFactor,
                                       int codingRate) {
    // The first call fills %1 and %2 together; each later one fills the lowest marker left, so the
    // order of the calls decides which value goes where.
    return QStringLiteral("set radio %1,%2,%3,%4")
        .arg(frequencyText, DecimalUtil::shortestText(bandwidth))
        .arg(spreadingFactor)
        .arg(codingRate);
}
