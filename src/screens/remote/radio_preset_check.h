#pragma once

#include "objects/radio_settings_reply.h"

#include <QString>

#include <variant>

struct SuggestedRadioSetting;

// Checks a chosen radio preset before its values go into the settings form.
class RadioPresetCheck {
public:
    RadioPresetCheck() = delete;

    // The preset's values (its frequency text as it stands), or the message
    // that refuses it: a bandwidth, spreading factor or coding rate that the
    // radio does not offer, or a frequency that is not a plain decimal (digits
    // with at most one "."), since the text goes into the command unchanged.
    static std::variant<RadioSettingsReply, QString> check(const SuggestedRadioSetting &preset);
};
