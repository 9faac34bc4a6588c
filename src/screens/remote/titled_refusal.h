#pragma once

#include <QString>

#include <optional>

// A message shown instead of an action: an error with its title (none for
// the default one).
struct TitledRefusal {
    std::optional<QString> title;
    QString message;

    bool operator==(const TitledRefusal &) const = default;
};
