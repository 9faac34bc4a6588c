/*
 * Turns the region names a repeater reported into sorted rows with a flood flag, and matches
 * reported names with the stored form, which carries a leading "#".
 */
#include "screens/tools/repeater_region_item.h"

#include <algorithm>

namespace {
const QString kUnscopedRegion = QStringLiteral("*");

QString regionWithoutHash(const QString &name) { return name.startsWith(QLatin1Char('#')) ? name.mid(1) : name; }
} // namespace

QList<RepeaterRegionItem> RepeaterRegionItem::build(const QStringList &reported) {
    QList<RepeaterRegionItem> items;
    // A list without "*" still gets that row, denied; the other rows are allowed by being reported
    // at all. ["b", "$x", "A"] gives "*" denied, then "A" and "b" allowed.
    if (!reported.contains(kUnscopedRegion)) items.append({kUnscopedRegion, false});
    for (const QString &name : reported) {
        if (!name.startsWith(QLatin1Char('$'))) items.append({name, true});
    }
    std::stable_sort(items.begin(), items.end(), [](const RepeaterRegionItem &a, const RepeaterRegionItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return items;
}

// One leading "#" is dropped on both sides, so "#eu" matches "eu"; case still counts, so "EU" does
// not.
bool RepeaterRegionItem::isAdded(const QStringList &storedNames, const QString &name) {
    const QString wanted = regionWithoutHash(name);
    return std::any_of(storedNames.begin(), storedNames.end(),
                       [&](const QString &stored) { return regionWithoutHash(stored) == wanted; });
}

QString RepeaterRegionItem::storedName(const QString &name) {
    return name.startsWith(QLatin1Char('#')) ? name : QLatin1Char('#') + name;
}
