/*
 * Writes values as the text that catalogue messages insert, and checks loosely typed values
 * against whole, decimal or text parameters. Text is parsed and floating-point values are tested
 * for an exact fit, so a value that cannot be converted gives nothing instead of a substitute.
 */
#include "generated/i18n/catalogue_argument.h"

#include <QLocale>

#include <cmath>

namespace {
bool isFloatingPoint(const QVariant &value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

bool isText(const QVariant &value) {
    const int type = value.typeId();
    return type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
}
} // namespace

QString CatalogueArgument::whole(qint64 value) { return QString::number(value); }

QString CatalogueArgument::decimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // 125 comes out as "125" and becomes "125.0"; infinities and NaN stay without a suffix.
    if (std::isfinite(value) && !text.contains(u'.')) text.append(u".0");
    return text;
}

QString CatalogueArgument::any(const QVariant &value) {
    if (isFloatingPoint(value)) return decimal(value.toDouble());
    return value.toString();
}

std::optional<qint64> CatalogueArgument::toWhole(const QVariant &value) {
    bool ok = false;
    if (isText(value)) {
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    // Handled apart from the general conversion, which would round: 2.0 gives 2, but 2.5 gives
    // nothing.
    if (isFloatingPoint(value)) {
        const double number = value.toDouble();
        // The range check keeps the conversion defined: 2^63 itself is out of range.
        const bool fits = std::isfinite(number) && number == std::trunc(number) && number >= -0x1p63 && number < 0x1p63;
        return fits ? std::optional(qint64(number)) : std::nullopt;
    }
    // QVariant would convert a bool to 0 or 1, so it is refused before that can happen.
    if (value.typeId() == QMetaType::Bool || !value.canConvert<qint64>()) return std::nullopt;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<double> CatalogueArgument::toDecimal(const QVariant &value) {
    bool ok = false;
    if (isText(value)) {
        const double number = value.toString().toDouble(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    if (value.typeId() == QMetaType::Bool || !value.canConvert<double>()) return std::nullopt;
    const double number = value.toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<QString> CatalogueArgument::toText(const QVariant &value) {
    // An invalid variant is refused here, because any() would turn it into an empty text.
    if (!value.isValid() || !value.canConvert<QString>()) return std::nullopt;
    return any(value);
}
