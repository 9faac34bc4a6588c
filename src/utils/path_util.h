#pragma once

#include <QString>

// Hop counts and paths as texts.
class PathUtil {
public:
    // "Direct", "1 Hop", "n Hops"; 255 and -1 read "Flood". Not localized.
    static QString formatHops(int count);
};
