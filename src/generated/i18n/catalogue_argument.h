#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// How the catalogue writes its arguments into texts, the same in every language: no locale
// number formatting at all.
class CatalogueArgument {
public:
    // Plain decimal digits, "-" when negative, no grouping: "100000".
    static QString whole(qint64 value);
    // The shortest decimal form that reads back to the same value, with at least one decimal
    // place: "125.0", "31.25", "10.4".
    static QString decimal(double value);
    // The text form of any value; a floating-point value as decimal() writes it.
    static QString any(const QVariant &value);

    // Loosely typed arguments (from QML or a command line) for a parameter of each kind; nothing
    // when the value does not fit. Digits given as text count as a number.
    static std::optional<qint64> toWhole(const QVariant &value);
    static std::optional<double> toDecimal(const QVariant &value);
    static std::optional<QString> toText(const QVariant &value);
};
