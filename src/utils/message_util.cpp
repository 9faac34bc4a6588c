/*
 * Finds a bracketed mention of the user's own name in a text.
 */
#include "utils/message_util.h"

bool MessageUtil::isMentioningSelf(const QString &text, const QString &selfName) {
    if (selfName.isEmpty()) return false;
    return text.contains(QStringLiteral("@[") + selfName + QLatin1Char(']'));
}
