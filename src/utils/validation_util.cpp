/*
 * Applies two rules on forbidden characters and then a byte limit, and stops at the first rule
 * broken.
 */
#include "utils/validation_util.h"

std::optional<QString> ValidationUtil::validateName(const QString &name) {
    if (name.contains(QLatin1Char(':'))) return QStringLiteral("Name must not contain a colon ':'");
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        return QStringLiteral("Name must not contain '[' or ']'");
    }
    // UTF-8 bytes count, not characters: eight four-byte emojis make 32.
    const auto bytes = name.toUtf8().size();
    if (bytes > maxNameBytes) {
        return QStringLiteral("Name too long. %1/%2 bytes used. Try removing emojis.").arg(bytes).arg(maxNameBytes);
    }
    return std::nullopt;
}
