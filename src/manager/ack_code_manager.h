#pragma once

#include <QList>

#include <cstdint>
#include <optional>

// Which stored direct message waits for which acknowledgement code, for the
// last 50 send attempts, newest first.
class AckCodeManager {
public:
    static constexpr int maxEntries = 50;

    // Called after every send attempt with that attempt's expected code.
    static void rememberContactMessageAckCode(int64_t contactMessageId, uint32_t expectedAckCode);
    // The message of the newest entry with this code, which is taken out; none when no entry has it.
    static std::optional<int64_t> findContactMessageIdByAckCode(uint32_t ackCode);
    // Forgets every entry (tests).
    static void clearForTesting();

private:
    struct Entry {
        int64_t contactMessageId;
        uint32_t expectedAckCode;
    };
    static QList<Entry> &expectedAckCodes();
};
