#pragma once

#include "screens/remote/titled_refusal.h"

#include <QString>

#include <optional>

// Features that need a newer node firmware test the firmware level byte of
// the login reply.
class LevelGate {
public:
    LevelGate() = delete;

    static constexpr int neighboursMinimum = 1;
    static constexpr int accessControlMinimum = 1;
    static constexpr int ownerInfoMinimum = 2;

    // Nothing when `level` reaches `minimum`; else "Firmware Update Required"
    // without a level, or "Not Supported" with the feature's own text.
    static std::optional<TitledRefusal> refusal(std::optional<int> level, int minimum, const QString &notSupportedText);
};
