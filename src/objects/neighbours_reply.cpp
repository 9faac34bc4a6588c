/*
 * Parses a repeater's text reply into neighbours. Two fixed answers are recognised first,
 * regardless of case; any other reply is read line by line as a list. A bad line drops out alone,
 * so a result of kind List can still hold no neighbours.
 */
#include "objects/neighbours_reply.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr int64_t kFirstAdvertTimestamp = 1000000000;
} // namespace

NeighboursReply NeighboursReply::read(const QString &reply) {
    const QString lower = reply.toLower();
    if (lower.startsWith(QLatin1String("unknown"))) return {Kind::NotSupported, {}};
    if (lower.startsWith(QLatin1String("-none-"))) return {Kind::Empty, {}};
    static const QRegularExpression prefixRule(QStringLiteral("^(?:[0-9a-fA-F]{2})+$"));
    NeighboursReply result;
    for (const QString &line : reply.split(QLatin1Char('\n'))) {
        // The prefix rule allows no white space, so an indented line would be skipped without the
        // trim.
        const QStringList parts = line.trimmed().split(QLatin1Char(':'));
        if (parts.size() < 3 || !prefixRule.match(parts[0]).hasMatch()) continue;
        bool numberOk = false;
        bool snrOk = false;
        const int64_t number = parts[1].toLongLong(&numberOk);
        const int64_t snr = parts[2].toLongLong(&snrOk);
        if (!numberOk || !snrOk) continue;
        NeighbourInfo info;
        info.pubKeyPrefix = QByteArray::fromHex(parts[0].toLatin1());
        // 120 is taken as an age of two minutes, 1700000000 as a Unix time.
        if (number >= kFirstAdvertTimestamp) {
            info.advertTimestamp = number;
        } else {
            info.heardSecondsAgo = number;
        }
        // Dividing by 4.0 keeps the fraction: -27 becomes -6.75 dB.
        info.snr = static_cast<double>(snr) / 4.0;
        result.neighbours.append(info);
    }
    return result;
}
