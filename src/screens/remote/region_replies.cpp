/*
 * Turns the text a node sends back into values the region and path-hash screens can use, and
 * checks a region name before it goes into a command. No state passes from one call to the next.
 * An unusable reply comes back as an empty optional or as a Refused holding the node's own words,
 * so a caller has to test for that before it takes the value.
 */
#include "region_replies.h"

#include "r.h"

#include <QRegularExpression>

#include <algorithm>

std::optional<int> RegionReplies::pathHashMode(const QString &reply) {
    bool ok = false;
    // A failed conversion returns 0, itself a valid mode, so `ok` decides: " 2 " gives 2, while "2
    // ok" and an empty reply give none.
    const int mode = reply.trimmed().toInt(&ok);
    if (!ok || mode < 0 || mode > 2) return std::nullopt;
    return mode;
}

bool RegionReplies::isScopeRefusal(const QString &reply) {
    return reply.startsWith(QLatin1String("Err")) || reply.startsWith(QLatin1String("Unknown"));
}

std::variant<QString, RegionReplies::Refused> RegionReplies::networkScope(const QString &reply) {
    if (isScopeRefusal(reply)) return Refused{reply};
    // Tested before the phrase is cut out; afterwards the bare "<null>" would pass for a scope
    // name.
    if (reply.contains(QLatin1String("default scope is <null>"))) return QString();
    QString rest = reply;
    // The phrase is 17 characters long with its final space: "default scope is #abc" becomes
    // "#abc", then "abc" once the "#" is gone.
    if (const auto at = rest.indexOf(QLatin1String("default scope is ")); at >= 0) rest.remove(at, 17);
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.remove(hash, 1);
    return rest.trimmed();
}

std::variant<QString, RegionReplies::Refused> RegionReplies::regionsScope(const QString &reply) {
    static const QString phrase = QStringLiteral("default scope is ");
    // This test leaves out the final space of `phrase`, so a reply that ends right after "is" gets
    // here with `at` at -1 and yields an empty scope instead of a refusal.
    if (reply.contains(QLatin1String("default scope is"))) {
        const qsizetype at = reply.indexOf(phrase);
        QString scope;
        if (at >= 0) {
            scope = reply.mid(at + phrase.size());
            if (const qsizetype further = scope.indexOf(phrase); further >= 0) scope.truncate(further);
        }
        if (scope == QLatin1String("<null>")) return QString();
        if (scope.startsWith(QLatin1Char('#'))) scope.remove(0, 1);
        return scope;
    }
    if (reply.contains(QLatin1String("Err - ??"))) return Refused{reply, true};
    return Refused{reply};
}

std::optional<QStringList> RegionReplies::regionNames(const QString &reply) {
    const QString lower = reply.toLower();
    if (lower.startsWith(QLatin1String("err")) || lower.startsWith(QLatin1String("unknown command")))
        return std::nullopt;
    if (reply == QLatin1String("-none-")) return QStringList();
    // A trailing or doubled comma would make a nameless row whose actions
    // send their commands without a name.
    return reply.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void RegionReplies::sortRegions(QList<Region> &regions) {
    // Stable, so names that differ only in case keep their given order: in regionRows() an allowed
    // "abc" stays ahead of a denied "ABC".
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Region &a, const Region &b) { return a.name.toLower() < b.name.toLower(); });
}

QList<RegionReplies::Region> RegionReplies::regionRows(const QStringList &allowed, const QStringList &denied) {
    QList<Region> rows;
    for (const QString &name : allowed)
        rows.append({name, true});
    for (const QString &name : denied)
        rows.append({name, false});
    sortRegions(rows);
    return rows;
}

RegionReplies::CheckedName RegionReplies::checkRegionName(const QString &field, bool lowercase) {
    const AppLocalizations &strings = R::strings();
    QString name = field.trimmed();
    if (name.isEmpty()) return {{}, strings.name_is_required()};
    if (lowercase) name = name.toLower();
    // Added before the match because the pattern demands it. "NZ" becomes "#nz" and passes with
    // `lowercase`, but stays "#NZ" and is refused without it.
    if (!name.startsWith(QLatin1Char('#'))) name.prepend(QLatin1Char('#'));
    static const QRegularExpression pattern(QStringLiteral("^#[a-z0-9-]*$"));
    if (!pattern.match(name).hasMatch()) return {name, strings.only_a_to_z_0_9_and_hyphens_allowed()};
    const qsizetype bytes = name.toUtf8().size();
    // The "#" counts towards the limit: 30 letters typed without it make 31 bytes, and the refusal
    // ends in " 31/30".
    if (bytes > maxRegionNameBytes)
        return {name, strings.name_too_long() + QStringLiteral(" %1/%2").arg(bytes).arg(maxRegionNameBytes)};
    return {name, {}};
}
