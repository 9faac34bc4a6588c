/*
 * Writes each message to Qt's log and, whatever its category filter says, to MemoryLogger.
 */
#include "utils/app_logger.h"

#include "utils/memory_logger.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrellune, "trellune")

void AppLogger::logDebug(const QString &message) {
    qCDebug(lcTrellune).noquote() << message;
    MemoryLogger::log(message);
}
