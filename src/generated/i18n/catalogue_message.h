#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>

// A catalogue text that takes arguments, as constant data: a pattern of literal pieces and
// argument slots, or, for a counting text, one pattern per plural category.
struct CatalogueMessage {
    // The CLDR plural categories, in this order.
    enum Category { Zero, One, Two, Few, Many, Other, CategoryCount };

    // A literal piece (`argument` < 0) or the slot of one argument, counted from 0.
    struct Piece {
        QStringView literal;
        int argument;
    };

    struct Pattern {
        const Piece *pieces;
        int size;
        bool present;
    };

    // A plain text has only the Other pattern; a counting text has Other and any of the rest.
    std::array<Pattern, CategoryCount> patterns;

    // The Other pattern with the arguments put in, as they are.
    QString format(std::initializer_list<QStringView> arguments) const;

    // The pattern chosen by `count`: an exact Zero, One or Two pattern for 0, 1 or 2; else the
    // pattern of the count's plural category under the rules of `localeName` (Two falling back
    // to Few); else Other. The arguments are put in as they are.
    QString formatCount(const QString &localeName, qint64 count, std::initializer_list<QStringView> arguments) const;

    // The plural category of `count` under the CLDR rules of `localeName` ("pt_PT", "ru").
    static Category pluralCategory(const QString &localeName, qint64 count);
};
