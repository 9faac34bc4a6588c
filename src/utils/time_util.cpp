/*
 * Turns timestamps and durations into text for the interface. The calendar formatters convert
 * milliseconds with toLocal(), choose a pattern and pass it to format(), which runs a cached ICU
 * formatter; ages and durations come from plain arithmetic instead. Both the calendar comparisons
 * and the ages read the one replaceable clock, so a test that sets it moves them together.
 */
#include "utils/time_util.h"

#include "r.h"
#include "utils/custom_en_messages.h"

#include <QLocale>
#include <QStringList>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {
// Empty means that the system locale decides.
std::optional<bool> &use24HourOverride() {
    static std::optional<bool> use24;
    return use24;
}

// Floor division and a remainder that is never negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// With a = -1 and b = 60, floorDiv() gives -1 and this gives -1 + 60 = 59, where plain % would
// give -1.
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// English (US) formatters by pattern, kept for reuse (the chat list formats
// many times per redraw), one set per thread. They run in UTC on the local
// wall-clock time.
icu::SimpleDateFormat *formatterFor(const char *pattern) {
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    // A new pattern gets an empty entry here, which is filled below.
    auto &formatter = formatters[pattern];
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale::getUS(),
                                                            status);
        if (U_FAILURE(status)) {
            // The entry stays empty after a failure, so the next call with this pattern tries
            // again.
            formatter.reset();
            return nullptr;
        }
        // The formatter takes ownership of the zone it is given, while getGMT() returns a shared
        // object, hence the clone.
        formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    }
    return formatter.get();
}

// Picks the unit from the unrounded value and rounds only the number shown. So 2,680 seconds is
// 44.67 minutes, still below 45, and is passed on as 45 minutes; 90 minutes is 1.5 hours and is
// passed on as 2 hours. A month counts as 30 days and a year as 365.
QString timeAgoText(double elapsedSeconds) {
    // A time in the future counts as zero seconds old.
    const double seconds = std::max(0.0, elapsedSeconds);
    const double minutes = seconds / 60;
    const double hours = minutes / 60;
    const double days = hours / 24;
    const double months = days / 30;
    const double years = days / 365;
    const auto n = [](double value) { return int(std::lround(value)); };
    QString text;
    if (seconds < 45) {
        text = CustomEnMessages::lessThanOneMinute(n(seconds));
    } else if (seconds < 90) {
        text = CustomEnMessages::aboutAMinute();
    } else if (minutes < 45) {
        text = CustomEnMessages::minutes(n(minutes));
    } else if (minutes < 90) {
        text = CustomEnMessages::aboutAnHour();
    } else if (hours < 24) {
        text = CustomEnMessages::hours(n(hours));
    } else if (hours < 48) {
        text = CustomEnMessages::aDay();
    } else if (days < 30) {
        text = CustomEnMessages::days(n(days));
    } else if (days < 60) {
        text = CustomEnMessages::aboutAMonth();
    } else if (days < 365) {
        text = CustomEnMessages::months(n(months));
    } else if (years < 2) {
        text = CustomEnMessages::aboutAYear();
    } else {
        text = CustomEnMessages::years(n(years));
    }
    QStringList parts;
    // Empty parts are left out, so that join() puts no separator next to nothing.
    for (const QString &part : {CustomEnMessages::prefixAgo(), text, CustomEnMessages::suffixAgo()}) {
        if (!part.isEmpty()) parts.append(part);
    }
    return parts.join(CustomEnMessages::wordSeparator());
}
} // namespace

void TimeUtil::setUse24HourFormatForTesting(std::optional<bool> use24HourFormat) {
    use24HourOverride() = use24HourFormat;
}

bool TimeUtil::use24HourFormat() {
    // Tests whether a value is set, not what it is: an override of false still returns false here.
    if (const auto &use24 = use24HourOverride()) return *use24;
    // Qt writes the AM/PM marker of a time format as "AP", "ap", "A" or "a".
    return !QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QString TimeUtil::format(const QDateTime &local, const char *pattern) {
    auto *formatter = formatterFor(pattern);
    if (!formatter) return local.toString(Qt::ISODate);
    // The formatter runs in UTC, so the offset is added to make its UTC fields read as local time:
    // 12:00 UTC with an offset of 7,200 seconds is shown as 14:00. The offset belongs to this very
    // moment, which keeps daylight saving right.
    const double wallClock = double(local.toMSecsSinceEpoch()) + local.offsetFromUtc() * 1000.0;
    icu::UnicodeString out;
    formatter->format(wallClock, out);
    // ICU and Qt both store UTF-16, so the units are copied as they are; the copy is needed
    // because `out` ends with this call.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

bool TimeUtil::isSameYear(const QDateTime &a, const QDateTime &b) { return a.date().year() == b.date().year(); }

QString TimeUtil::formatTimestamp(int64_t milliseconds, bool showSeconds) {
    const QDateTime local = toLocal(milliseconds);
    const QDateTime today = now();
    const bool use24 = use24HourFormat();
    // Today must be tested before the year, because today's times also pass the same-year test.
    if (local.date() == today.date()) {
        if (use24) return format(local, showSeconds ? "H:mm:ss" : "H:mm");
        return format(local, showSeconds ? "h:mm:ssa" : "h:mma");
    }
    if (isSameYear(local, today)) {
        if (use24) return format(local, showSeconds ? "dd/MMM H:mm:ss" : "dd/MMM H:mm");
        return format(local, showSeconds ? "dd/MMM h:mm:ssa" : "dd/MMM h:mma");
    }
    if (use24) return format(local, showSeconds ? "dd/MMM/yy H:mm:ss" : "dd/MMM/yy H:mm");
    return format(local, showSeconds ? "dd/MMM/yy h:mm:ssa" : "dd/MMM/yy h:mma");
}

QString TimeUtil::formatTimestampToDateTimeString(int64_t milliseconds, bool showSeconds) {
    const QDateTime local = toLocal(milliseconds);
    if (use24HourFormat()) return format(local, showSeconds ? "dd/MMMM/yyyy H:mm:ss" : "dd/MMMM/yyyy H:mm");
    return format(local, showSeconds ? "dd/MMMM/yyyy h:mm:ssa" : "dd/MMMM/yyyy h:mma");
}

QString TimeUtil::formatChatListTimestamp(int64_t milliseconds) {
    const QDateTime local = toLocal(milliseconds);
    const QDate today = now().date();
    if (local.date() == today) {
        // No age comes back only when the whole second is 0; the clock time is shown then.
        if (auto age = getTimeAgoShort(milliseconds / 1000)) return *age;
        return format(local, use24HourFormat() ? "H:mm" : "h:mma");
    }
    // Goes by calendar day, not by 24 hours: at 00:10 a message from 23:50 is "yesterday" though
    // 20 minutes old. Standing before the year test, it also covers 31 December seen on 1 January.
    if (local.date() == today.addDays(-1)) return R::strings().yesterday();
    if (local.date().year() == today.year()) return format(local, "d MMM");
    return format(local, "d MMM yyyy");
}

std::optional<QString> TimeUtil::getTimeAgoShort(int64_t seconds) {
    if (seconds == 0) return std::nullopt;
    // A time ahead of this computer's clock (a sender's clock running fast) reads "now".
    const int64_t age = std::max<int64_t>(0, getCurrentTimestampSeconds() - seconds);
    // Only the largest unit is shown and the rest is cut off, not rounded: 90,000 seconds gives
    // "1d", 7,500 gives "2h", 3,599 gives "59m" and 59 gives "now".
    if (const int64_t days = floorDiv(age, 86400); days > 0) return QString::number(days) + QLatin1Char('d');
    if (const int64_t hours = floorMod(age, 86400) / 3600; hours > 0) return QString::number(hours) + QLatin1Char('h');
    const int64_t minutes = floorMod(age, 3600) / 60;
    if (minutes < 1) return QStringLiteral("now");
    return QString::number(minutes) + QLatin1Char('m');
}

QString TimeUtil::getTimeAgo(int64_t milliseconds) {
    // Dividing by 1000.0 keeps the fraction for the rounding; a negative difference is raised to
    // zero in timeAgoText().
    return timeAgoText(double(getCurrentTimestampMilliseconds() - milliseconds) / 1000.0);
}

QString TimeUtil::getTimeAgoFromDateTime(const QDateTime &dateTime) { return getTimeAgo(dateTime.toMSecsSinceEpoch()); }

QString TimeUtil::formatDaysOrHours(int64_t seconds) {
    // 172,800 seconds gives 2 days and 86,399 gives 23 hours; anything from 0 to 3,599 gives 0
    // hours.
    if (const int64_t days = floorDiv(seconds, 86400); days > 0) return R::strings().x_days(days);
    return R::strings().x_hours(floorMod(seconds, 86400) / 3600);
}

QString TimeUtil::formatUptimeSeconds(int64_t seconds) {
    // Each unit is taken from what the larger one leaves. For 200,000 seconds: 2 days leave
    // 27,200, 7 hours leave 2,000, and that is 33 minutes and 20 seconds.
    const int64_t days = floorDiv(seconds, 86400);
    const int64_t hours = floorMod(seconds, 86400) / 3600;
    const int64_t minutes = floorMod(seconds, 3600) / 60;
    const int64_t rest = floorMod(seconds, 60);
    return QStringLiteral("%1 %2 %3h %4m %5s")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"))
        .arg(hours)
        .arg(minutes)
        .arg(rest);
}
