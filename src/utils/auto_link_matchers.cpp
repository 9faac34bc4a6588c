/*
 * Cuts a message text into plain runs and recognised elements in two steps. The combined
 * expression finds where the next element stands; the separate expressions, tried in table order
 * on the matched piece alone, then decide what it is and which values are read from it. Both kinds
 * come from one pattern table, rewritten by pcrePattern and compiled on first use into a static
 * that later calls share. Position candidates must also pass number checks, during the scan and
 * again on the piece.
 */
#include "utils/auto_link_matchers.h"

#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

// Row order matters twice: it is the order of the alternatives in the combined expression, and the
// first row whose pattern occurs in a piece builds that piece. The group numbers inside the
// position and contact patterns are used by isPosition and buildContactCard, so a new pair of
// parentheses there shifts what those read.
const AutoLinkMatchers::Definition AutoLinkMatchers::definitions[matcherCount] = {
    {Matcher::UsernameTag, R"((@\[(.*?)\]))", true},
    {Matcher::Url,
     R"(https?:\/\/(www\.)?[-a-zA-Z0-9@:%.,_\+~#=]{1,256}\.[a-zA-Z0-9()]{1,6}\b([-a-zA-Z0-9()@:%_\,+.~#?&//=\[\]]*))",
     false},
    {Matcher::TrelluneUrl, R"(trellune:\/\/([-a-zA-Z0-9()@:%_\,+.~#?&//=\[\]]*))", false},
    {Matcher::Email, R"(([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}))", true},
    {Matcher::Hashtag, R"((^|\B)#(?![-])([a-zA-Z0-9-]+)(?![-])(\b))", true},
    {Matcher::LatLong,
     R"(([-+]?([1-8]?\d(\.\d{3,})|90(\.\d{3,})),\s*[-+]?(180(\.0+)?|((1[0-7]\d)|([1-9]?\d))(\.\d{3,}))))", true},
    {Matcher::Contact, R"((<([a-fA-F0-9]{64})(:([0-9])(:(.*?))?)?>))", true},
};

namespace {

const QLatin1String kChannelLinkPrefix("trellune://channel/add");
const QLatin1String kUnknownName("Unknown Name");
// The latitude/longitude pattern's groups: the latitude's decimals when it is 90.
constexpr int kLatitude90DecimalsGroup = 4;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Callers pass ASCII letters only, so the result is one ASCII letter too.
QChar otherCase(QChar c) { return c.isLower() ? c.toUpper() : c.toLower(); }

struct Compiled {
    std::array<QRegularExpression, AutoLinkMatchers::matcherCount> matchers;
    QRegularExpression combined;
    // The group of the combined expression that holds the position pattern.
    int latLongGroup = 0;
};

const Compiled &compiled() {
    // A function-local static is initialised once even when several threads arrive together;
    // afterwards it is only read.
    static const Compiled expressions = [] {
        Compiled result;
        QStringList alternatives;
        // Group 0 is the whole match, so the first alternative's own parentheses are group 1.
        int group = 1;
        for (const auto &definition : AutoLinkMatchers::definitions) {
            const QString pattern = QString::fromLatin1(definition.pattern);
            auto &expression = result.matchers[static_cast<int>(definition.matcher)];
            expression.setPattern(AutoLinkMatchers::pcrePattern(pattern, definition.caseSensitive));
            // Compiles now, not at the first match, so that cost falls inside the one-time
            // initialisation.
            expression.optimize();
            Q_ASSERT(expression.isValid());
            if (definition.matcher == AutoLinkMatchers::Matcher::LatLong) result.latLongGroup = group;
            // The alternative's own groups plus the parentheses added around it. The patterns
            // before the position have 2, 2, 1, 1 and 3 groups, so the count runs 1, 4, 7, 9, 11
            // and reaches 15 for the position.
            group += expression.captureCount() + 1;
            // The pattern as written goes in, because the joined text is rewritten as a whole
            // below; rewriting twice would alter the classes the first pass made. Joining also
            // renumbers groups, so a pattern with a numbered back-reference would point at the
            // wrong group here.
            alternatives.append(QLatin1Char('(') + pattern + QLatin1Char(')'));
        }
        result.combined.setPattern(AutoLinkMatchers::pcrePattern(alternatives.join(QLatin1Char('|')), false));
        result.combined.optimize();
        Q_ASSERT(result.combined.isValid());
        return result;
    }();
    return expressions;
}

// The checks a position match must pass besides its pattern: it is not part
// of a longer number on either side, and a latitude of 90 has only zeros as
// decimals.
bool isPosition(const QString &text, const QRegularExpressionMatch &match) {
    const qsizetype start = match.capturedStart();
    const qsizetype end = match.capturedEnd();
    // In "190.000, 10.000" the pattern matches from the 9 on; the 1 before it shows that the
    // latitude is cut out of a larger number.
    if (start > 0 && isAsciiDigit(text[start - 1])) return false;
    // In "1.12.345, 6.789" the match starts at 12, but the "1." before it makes it the tail of a
    // dotted number.
    if (start > 1 && text[start - 1] == u'.' && isAsciiDigit(text[start - 2])) return false;
    // "10.000, 180.0001" matches only up to the last zero, and the 1 left over shows that the
    // longitude is beyond 180.
    if (end < text.size() && isAsciiDigit(text[end])) return false;
    // A full stop that ends a sentence is accepted; only a dot with a digit behind it means that
    // the number goes on.
    if (end + 1 < text.size() && text[end] == u'.' && isAsciiDigit(text[end + 1])) return false;
    // The group's start is -1 unless the latitude took the 90 branch. Its text begins with the
    // dot, which mid(1) skips: 90.000 passes, 90.001 does not.
    if (match.capturedStart(kLatitude90DecimalsGroup) >= 0) {
        const QStringView decimals = match.capturedView(kLatitude90DecimalsGroup).mid(1);
        for (const QChar digit : decimals)
            if (digit != u'0') return false;
    }
    return true;
}

// The first position in `text` from `from` on that passes the checks.
QRegularExpressionMatch findPosition(const QString &text, qsizetype from = 0) {
    const QRegularExpression &expression = AutoLinkMatchers::expression(AutoLinkMatchers::Matcher::LatLong);
    while (from <= text.size()) {
        QRegularExpressionMatch match = expression.match(text, from);
        if (!match.hasMatch() || isPosition(text, match)) return match;
        // Moves on by one character, not past the rejected match, so a valid position that begins
        // inside it is still found.
        from = match.capturedStart() + 1;
    }
    return {};
}

bool matcherFinds(AutoLinkMatchers::Matcher matcher, const QString &text) {
    // Positions go through the same checks as in spans(), so a bare pattern match does not count
    // as found.
    if (matcher == AutoLinkMatchers::Matcher::LatLong) return findPosition(text).hasMatch();
    return AutoLinkMatchers::expression(matcher).match(text).hasMatch();
}

AutoLinkSpan plain(const QString &text) { return {AutoLinkSpan::Kind::Text, text}; }

// Adds a span; plain text next to plain text joins it.
void append(QList<AutoLinkSpan> &spans, AutoLinkSpan span) {
    // Lets spans() pass the gap before each match without testing it; two adjacent elements leave
    // an empty gap.
    if (span.text.isEmpty()) return;
    if (span.kind == AutoLinkSpan::Kind::Text && !spans.isEmpty() && spans.constLast().kind == AutoLinkSpan::Kind::Text)
        spans.last().text += span.text;
    else
        spans.append(std::move(span));
}

AutoLinkSpan buildAppLink(const QString &matched) {
    // The prefix is compared with case, unlike the link pattern, so a channel link in other letter
    // case becomes an ordinary app link.
    if (matched.startsWith(kChannelLinkPrefix)) {
        const QHash<QString, QString> parameters = TrelluneUrlUtil::queryParameters(matched);
        const QString name = parameters.value(QStringLiteral("name"));
        const QString secretHex = parameters.value(QStringLiteral("secret"));
        if (!name.isEmpty() && !secretHex.isEmpty()) {
            // The card is local to the block, so a secret that fails to decode leaves nothing half
            // filled and control falls through to the app link.
            try {
                AutoLinkSpan card{AutoLinkSpan::Kind::ChannelCard, matched};
                card.secret = HexUtil::hexToUint8List(secretHex);
                card.name = name;
                card.regionScope = parameters.value(QStringLiteral("region_scope"));
                return card;
            } catch (const FormatException &) {
                // Not a secret: the link is shown as a link.
            }
        }
    }
    return {AutoLinkSpan::Kind::AppLink, matched};
}

AutoLinkSpan buildContactCard(const QString &matched) {
    // Matched again with the contact pattern alone, because the group numbers below count within
    // that pattern, not within the combined one.
    const QRegularExpressionMatch match =
        AutoLinkMatchers::expression(AutoLinkMatchers::Matcher::Contact).match(matched);
    if (!match.hasMatch()) return plain(matched);
    AutoLinkSpan card{AutoLinkSpan::Kind::ContactCard, matched};
    card.publicKey = HexUtil::hexToUint8List(match.captured(2));
    // An optional group that took no part starts at -1. A bare key in angle brackets gives type 0
    // and the fallback name, while a key followed by ":2:" gives type 2 and an empty name, as the
    // name group then matched zero characters.
    card.type = match.capturedStart(4) >= 0 ? match.captured(4).toInt() : 0;
    card.name = match.capturedStart(6) >= 0 ? match.captured(6) : QString(kUnknownName);
    return card;
}

AutoLinkSpan build(AutoLinkMatchers::Matcher matcher, const QString &matched, bool isOutgoing, const QString &ownName) {
    using Matcher = AutoLinkMatchers::Matcher;
    using Kind = AutoLinkSpan::Kind;
    switch (matcher) {
    case Matcher::UsernameTag: {
        // The text without "@[" and "]".
        AutoLinkSpan tag{Kind::Mention, matched};
        // "@[Bob]" has 6 characters, so 3 are taken from index 2: "Bob".
        tag.name = matched.size() >= 3 ? matched.mid(2, matched.size() - 3) : QString();
        tag.self = !isOutgoing && !ownName.isEmpty() && tag.name == ownName;
        return tag;
    }
    case Matcher::Url: return {Kind::Url, matched};
    case Matcher::TrelluneUrl: return buildAppLink(matched);
    case Matcher::Email: return {Kind::Email, matched};
    case Matcher::Hashtag: return {Kind::Hashtag, matched};
    case Matcher::LatLong: {
        AutoLinkSpan position{Kind::LatLong, matched};
        // When the text does not parse, the span keeps its kind and both coordinates stay unset.
        if (const auto parsed = AutoLinkMatchers::parsePosition(matched)) {
            position.latitude = parsed->first;
            position.longitude = parsed->second;
        }
        return position;
    }
    case Matcher::Contact: return buildContactCard(matched);
    }
    return plain(matched);
}

} // namespace

QString AutoLinkSpan::kindName(Kind kind) {
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Mention: return QStringLiteral("mention");
    case Kind::Url: return QStringLiteral("url");
    case Kind::AppLink: return QStringLiteral("appLink");
    case Kind::ChannelCard: return QStringLiteral("channelCard");
    case Kind::Email: return QStringLiteral("email");
    case Kind::Hashtag: return QStringLiteral("hashtag");
    case Kind::LatLong: return QStringLiteral("latLong");
    case Kind::ContactCard: return QStringLiteral("contactCard");
    }
    return QStringLiteral("text");
}

// Walks the pattern once, copying what both flavours read alike and replacing "\s", "." and,
// without case sensitivity, ASCII letters by explicit classes. It adds no groups, so group numbers
// stay valid. With case sensitivity off, "a." becomes a class of a and A followed by a class of
// everything but line terminators.
QString AutoLinkMatchers::pcrePattern(const QString &pattern, bool caseSensitive) {
    // ECMAScript's line terminators and white space (\s), for classes.
    static const QString lineTerminators = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");
    // Kept without brackets, so it can be put inside a class that has other members as well.
    static const QString whiteSpace = QStringLiteral("\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
                                                     "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            // An escape is consumed as a pair. Otherwise "\[" would open a class and the letter of
            // "\b" would be doubled into both cases.
            const QChar escaped = pattern[++i];
            if (escaped == u's') {
                out += QLatin1Char('[') + whiteSpace + QLatin1Char(']');
            } else {
                out += c;
                out += escaped;
            }
        } else if (c == u'[') {
            // A class: its members, and for a case-insensitive pattern the
            // other case of its letters first. A "-" it starts with is
            // written escaped, so that it stays a member after them.
            QString members;
            QString otherCaseLetters;
            QString negation;
            ++i;
            // The "^" is set aside because it negates only as the first character, and the added
            // letters go in front of the members.
            if (i < pattern.size() && pattern[i] == u'^') negation = pattern[i++];
            const qsizetype first = i;
            for (; i < pattern.size() && pattern[i] != u']'; ++i) {
                const QChar member = pattern[i];
                if (member == u'\\' && i + 1 < pattern.size()) {
                    const QChar escaped = pattern[++i];
                    if (escaped == u's') {
                        members += whiteSpace;
                    } else {
                        members += member;
                        members += escaped;
                    }
                } else if (member == u'-' && i == first) {
                    // Case-insensitive "[-a]" becomes "[A\-a]"; without the backslash it would
                    // read as the range from A to a.
                    members += QLatin1String("\\-");
                } else if (!caseSensitive && isAsciiLetter(member)) {
                    members += member;
                    otherCaseLetters += otherCase(member);
                    // A letter range is taken whole so that its counterpart is a range too: "a-f"
                    // adds "A-F". Digit ranges pass through character by character below.
                    if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && isAsciiLetter(pattern[i + 2])) {
                        members += QLatin1Char('-') + pattern[i + 2];
                        otherCaseLetters += QLatin1Char('-') + otherCase(pattern[i + 2]);
                        i += 2;
                    }
                } else {
                    members += member;
                }
            }
            out += QLatin1Char('[') + negation + otherCaseLetters + members + QLatin1Char(']');
        } else if (c == u'.') {
            out += QLatin1String("[^") + lineTerminators + QLatin1Char(']');
        } else if (!caseSensitive && isAsciiLetter(c)) {
            // Letters in group syntax, such as a group name, would be doubled as well, so the
            // table's patterns cannot use them; the combined expression is built without case
            // sensitivity from every row.
            out += QLatin1Char('[') + c + otherCase(c) + QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

const QRegularExpression &AutoLinkMatchers::expression(Matcher matcher) {
    return compiled().matchers[static_cast<int>(matcher)];
}

const QRegularExpression &AutoLinkMatchers::combinedExpression() { return compiled().combined; }

std::optional<std::pair<double, double>> AutoLinkMatchers::parsePosition(const QString &text) {
    // Only the blank character is removed here; other white space around a piece, such as a tab
    // after the comma, goes with trimmed().
    const QStringList pieces = QString(text).remove(QLatin1Char(' ')).split(QLatin1Char(','));
    // The C locale reads "." as the decimal point whatever language the user has set.
    const QLocale c = QLocale::c();
    bool latitudeRead = false;
    bool longitudeRead = false;
    const double latitude = c.toDouble(pieces.constFirst().trimmed(), &latitudeRead);
    const double longitude = c.toDouble(pieces.constLast().trimmed(), &longitudeRead);
    // Infinity and NaN can come out of a conversion that reports success, so they are turned away
    // separately.
    if (!latitudeRead || !longitudeRead || !std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    return std::pair{latitude, longitude};
}

// The texts of the spans, joined in order, give back `text` exactly; an empty text gives an empty
// list.
QList<AutoLinkSpan> AutoLinkMatchers::spans(const QString &text, bool isOutgoing, const QString &ownName) {
    const Compiled &expressions = compiled();
    QList<AutoLinkSpan> result;
    // Start of the text not yet put into a span. It differs from `from` after a rejected position,
    // whose characters stay pending as plain text.
    qsizetype plainStart = 0;
    qsizetype from = 0;
    while (from <= text.size()) {
        // Searches the whole text from an offset, not a cut-off rest, so "^", "\B" and "\b" still
        // see the characters before it.
        const QRegularExpressionMatch match = expressions.combined.match(text, from);
        if (!match.hasMatch()) break;
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (match.capturedStart(expressions.latLongGroup) >= 0) {
            // The same match, read with the position pattern's own groups.
            const QRegularExpressionMatch position =
                expression(Matcher::LatLong)
                    .match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            // The checks need the group numbers of the position pattern itself, hence the second
            // match, anchored at the same start.
            if (!position.hasMatch() || !isPosition(text, position)) {
                from = start + 1;
                continue;
            }
        }
        append(result, plain(text.mid(plainStart, start - plainStart)));
        const QString matched = match.captured();
        // The first matcher whose own pattern occurs anywhere in the piece
        // builds it. A piece none of them finds again stays as plain text.
        AutoLinkSpan span = plain(matched);
        for (const auto &definition : definitions) {
            if (!matcherFinds(definition.matcher, matched)) continue;
            span = build(definition.matcher, matched, isOutgoing, ownName);
            break;
        }
        append(result, std::move(span));
        plainStart = end;
        // Steps over an empty match, which would otherwise be found at the same place without end.
        from = end > start ? end : end + 1;
    }
    append(result, plain(text.mid(plainStart)));
    return result;
}
