#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

class Database;

// Which stored direct message waits for which acknowledgement code, for the
// last 50 send attempts, newest first.
class AckCodeManager {
public:
    static constexpr int maxEntries = 50;

    // Called after every send attempt with that attempt's expected code.
    static void rememberContactMessageAckCode(int64_t contactMessageId, uint32_t expectedAckCode);
    // The message of the newest entry with this code, which is taken out; none when no entry has it.
    static std::optional<int64_t> findContactMessageIdByAckCode(uint32_t ackCode);
    // An acknowledgement whose code no remembered message expects yet: a
    // radio can confirm a transmission before its message is stored. The
    // last 50 such codes are kept.
    static void rememberUnmatchedAckCode(uint32_t ackCode);
    // Whether `ackCode` was acknowledged before a message expected it; the code is taken out.
    static bool takeUnmatchedAckCode(uint32_t ackCode);
    // Marks the message expecting `ackCode` delivered in `database`; a code no
    // message expects yet is remembered, as its message may not be stored yet
    // (the send marks it when it is).
    static QCoro::Task<void> markDelivered(std::shared_ptr<Database> database, uint32_t ackCode);
    // Forgets every entry (tests).
    static void clearForTesting();

private:
    struct Entry {
        int64_t contactMessageId;
        uint32_t expectedAckCode;
    };
    static QList<Entry> &expectedAckCodes();
    static QList<uint32_t> &unmatchedAckCodes();
};
