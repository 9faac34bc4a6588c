#pragma once

#include <QString>

// An item of DialogUtil::showSingleChoiceDialog: the row shows its label.
class DialogChoice {
public:
    virtual ~DialogChoice() = default;
    virtual QString label() const = 0;
};
