/*
 * Supplies the English pieces of a relative time: prefix, amount, suffix and a separator. Counts
 * are inserted as given with a plural noun, so a single minute, hour, day, month or year has a
 * method of its own.
 */
#pragma once

#include <QString>

// English texts of the relative-time formatter ("5 minutes ago"). Below one
// minute it counts the seconds instead of saying "a moment".
class CustomEnMessages {
public:
    // Empty because English puts its marker behind the amount, as in "5 minutes ago".
    static QString prefixAgo() { return QString(); }
    static QString suffixAgo() { return QStringLiteral("ago"); }
    static QString wordSeparator() { return QStringLiteral(" "); }
    // 42 gives "42 seconds"; the number is not checked against 60.
    static QString lessThanOneMinute(int seconds) { return QString::number(seconds) + QStringLiteral(" seconds"); }
    static QString aboutAMinute() { return QStringLiteral("a minute"); }
    static QString minutes(int minutes) { return QString::number(minutes) + QStringLiteral(" minutes"); }
    static QString aboutAnHour() { return QStringLiteral("about an hour"); }
    static QString hours(int hours) { return QString::number(hours) + QStringLiteral(" hours"); }
    static QString aDay() { return QStringLiteral("a day"); }
    static QString days(int days) { return QString::number(days) + QStringLiteral(" days"); }
    static QString aboutAMonth() { return QStringLiteral("about a month"); }
    static QString months(int months) { return QString::number(months) + QStringLiteral(" months"); }
    static QString aboutAYear() { return QStringLiteral("about a year"); }
    static QString years(int years) { return QString::number(years) + QStringLiteral(" years"); }
};
