#pragma once

#include "navigation/dialog_choice.h"

// A frequency range the radio allows for repeat mode, offered by its lower end.
class FrequencyDialogChoice : public DialogChoice {
public:
    FrequencyDialogChoice(QString label, int frequencyKhz) : frequencyKhz(frequencyKhz), _label(std::move(label)) {}

    // The lower end of the range, in whole kHz.
    int frequencyKhz;

    QString label() const override { return _label; }

private:
    QString _label;
};
