/*
 * Matches acknowledgement codes with sent direct messages through two static lists, both newest
 * first and trimmed at the tail to maxEntries. A code reaching markDelivered either takes its
 * entry from the first list and updates the database, or goes into the second, where
 * takeUnmatchedAckCode can collect it later.
 */
#include "manager/ack_code_manager.h"

#include "database/database.h"
#include "utils/app_logger.h"

QList<AckCodeManager::Entry> &AckCodeManager::expectedAckCodes() {
    static QList<Entry> entries;
    return entries;
}

void AckCodeManager::rememberContactMessageAckCode(int64_t contactMessageId, uint32_t expectedAckCode) {
    AppLogger::logDebug(QStringLiteral("[AckCodeManager] rememberContactMessageAckCode: contactMessageId=%1, "
                                       "expectedAckCode=%2")
                            .arg(contactMessageId)
                            .arg(expectedAckCode));
    auto &entries = expectedAckCodes();
    entries.prepend({contactMessageId, expectedAckCode});
    while (entries.size() > maxEntries)
        entries.removeLast();
}

std::optional<int64_t> AckCodeManager::findContactMessageIdByAckCode(uint32_t ackCode) {
    auto &entries = expectedAckCodes();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Index 0 is the latest attempt, so when a code is stored twice the newer entry is taken
        // and the older stays. Removing inside the loop is fine because the function returns at
        // once.
        if (entries[i].expectedAckCode == ackCode) return entries.takeAt(i).contactMessageId;
    }
    return std::nullopt;
}

QList<uint32_t> &AckCodeManager::unmatchedAckCodes() {
    static QList<uint32_t> codes;
    return codes;
}

void AckCodeManager::rememberUnmatchedAckCode(uint32_t ackCode) {
    auto &codes = unmatchedAckCodes();
    codes.prepend(ackCode);
    while (codes.size() > maxEntries)
        codes.removeLast();
}

// Drops a single occurrence, so a code remembered twice can be taken twice.
bool AckCodeManager::takeUnmatchedAckCode(uint32_t ackCode) { return unmatchedAckCodes().removeOne(ackCode); }

void AckCodeManager::clearForTesting() {
    expectedAckCodes().clear();
    unmatchedAckCodes().clear();
}

QCoro::Task<void> AckCodeManager::markDelivered(std::shared_ptr<Database> database, uint32_t ackCode) {
    const std::optional<int64_t> id = findContactMessageIdByAckCode(ackCode);
    if (!id) {
        rememberUnmatchedAckCode(ackCode);
        co_return;
    }
    AppLogger::logDebug(QStringLiteral("[Database] setMessageDeliveredByAckCode: ackCode=%1 contactMessageId=%2")
                            .arg(ackCode)
                            .arg(*id));
    co_await database->setMessageDeliveredById(*id);
}
