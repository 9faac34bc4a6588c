#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One region a repeater reported, and whether it floods packets of it. "*"
// stands for the packets that carry no region scope.
struct RepeaterRegionItem {
    QString name;
    bool isFloodAllowed = false;

    bool operator==(const RepeaterRegionItem &) const = default;

    // The rows of a repeater's reported names: "*" first denied unless
    // reported, names beginning with "$" left out, sorted by name in lower case.
    static QList<RepeaterRegionItem> build(const QStringList &reported);
    // Whether one of the stored region names (with or without their leading
    // "#") is `name`.
    static bool isAdded(const QStringList &storedNames, const QString &name);
    // The name a region is stored under: with a leading "#".
    static QString storedName(const QString &name);
};
