#include "region_replies.h"

std::optional<int> RegionReplies::pathHashMode(const QString &reply) {
    bool ok = false;
    const int mode = reply.trimmed().toInt(&ok);
    if (!ok || mode < 0 || mode > 2) return std::nullopt;
    return mode;
}

bool RegionReplies::isScopeRefusal(const QString &reply) {
    return reply.startsWith(QLatin1String("Err")) || reply.startsWith(QLatin1String("Unknown"));
}

std::variant<QString, RegionReplies::Refused> RegionReplies::networkScope(const QString &reply) {
    if (isScopeRefusal(reply)) return Refused{reply};
    if (reply.contains(QLatin1String("default scope is <null>"))) return QString();
    QString rest = reply;
    if (const auto at = rest.indexOf(QLatin1String("default scope is ")); at >= 0) rest.remove(at, 17);
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.remove(hash, 1);
    return rest.trimmed();
}
