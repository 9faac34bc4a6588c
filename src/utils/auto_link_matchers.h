#pragma once

#include "utils/auto_link_span.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QRegularExpression;

// Splits a message text into plain spans and the elements seven matchers
// recognise: mention tags, web links, links of the app's own scheme (a
// channel card for a channel link), e-mail addresses, hashtags, positions and
// contact cards.
//
// The patterns are written in the ECMAScript flavour and read that way here:
// "." stops at "\n", "\r", U+2028 and U+2029, "\s" is ECMAScript's white
// space, and a case-insensitive pattern pairs ASCII letters only. The
// expressions are compiled once per process and shared between threads.
class AutoLinkMatchers {
public:
    AutoLinkMatchers() = delete;

    enum class Matcher { UsernameTag, Url, TrelluneUrl, Email, Hashtag, LatLong, Contact };
    static constexpr int matcherCount = 7;

    struct Definition {
        Matcher matcher;
        const char *pattern;
        bool caseSensitive;
    };
    // The matchers in the order they are tried.
    static const Definition definitions[matcherCount];

    // The spans of `text`, in order. A mention names the own node when its
    // name equals `ownName` exactly (an empty own name names nothing); only a
    // received text (`isOutgoing` off) marks it.
    static QList<AutoLinkSpan> spans(const QString &text, bool isOutgoing, const QString &ownName);

    // The position of a latitude/longitude text: blanks removed, split at ",",
    // the first piece the latitude and the last the longitude. None when
    // either does not read as a decimal number.
    static std::optional<std::pair<double, double>> parsePosition(const QString &text);

    // A pattern rewritten so that PCRE2 reads it as ECMAScript does without
    // Unicode mode (see above); case-insensitivity is written into the
    // pattern, so it compiles without the case-insensitive option.
    static QString pcrePattern(const QString &pattern, bool caseSensitive);

    // The compiled expression of one matcher, and the combined one: every
    // pattern in parentheses, joined by "|" in list order, case-insensitive.
    static const QRegularExpression &expression(Matcher matcher);
    static const QRegularExpression &combinedExpression();
};
