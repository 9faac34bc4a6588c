#pragma once

#include <QString>

// Numbers as text for people and files.
class DecimalUtil {
public:
    DecimalUtil() = delete;

    // The shortest text that reads back as the same number, with at least one
    // digit after the point for whole numbers: 6.0, 5.25, -0.75, -1.5.
    static QString shortestText(double value);
};
