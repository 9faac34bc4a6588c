#pragma once

#include <QString>

// One line of a status tab: a title above its value. `clockHelp` marks the
// row whose help button explains the clock at login.
struct StatusRow {
    QString title;
    QString value;
    bool clockHelp = false;

    bool operator==(const StatusRow &) const = default;
};
