#include "level_gate.h"

#include "r.h"

std::optional<TitledRefusal> LevelGate::refusal(std::optional<int> level, int minimum,
                                                const QString &notSupportedText) {
    const AppLocalizations &strings = R::strings();
    if (!level) {
        return TitledRefusal{strings.firmware_update_required(),
                             strings.please_update_your_companion_firmware_to_access_this_feature()};
    }
    if (*level < minimum) return TitledRefusal{strings.not_supported(), notSupportedText};
    return std::nullopt;
}
