/*
 * Classifies reply texts by simple comparisons without trimming, so a leading space makes all
 * three tests false.
 */
#include "node_reply.h"

bool NodeReply::isFailure(const QString &reply) {
    const QString lower = reply.toLower();
    return lower.startsWith(QLatin1String("err")) || lower.startsWith(QLatin1String("unknown"));
}

bool NodeReply::isOk(const QString &reply) { return reply.startsWith(QLatin1String("OK")); }

bool NodeReply::isOn(const QString &reply) { return reply == QLatin1String("on"); }
