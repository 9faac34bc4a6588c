#pragma once

#include <QString>

#include <optional>

class ValidationUtil {
public:
    static constexpr int maxNameBytes = 31;

    // The check applied to node names before they go to the radio: none when
    // the name is acceptable, else the fixed English message of the first rule
    // it breaks. The name is taken as given (no trimming).
    static std::optional<QString> validateName(const QString &name);
};
