/*
 * Reads what is expected of a translation from a JSON object into a TranslationFixture. load()
 * takes the bytes from a file and parse() does the rest, list by list: "english", "texts",
 * "toolkit" and "fromParent". The first malformed entry ends the reading with nothing returned and
 * the reason in *error, which therefore must not be null; load() puts the path before it.
 */
#include "translation_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Stops at the first item that is not a string, leaving those before it in *out, so callers drop
// the list on failure. A missing field is no array and fails too.
bool readStrings(const QJsonValue &value, QStringList *out) {
    if (!value.isArray()) return false;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString()) return false;
        out->append(item.toString());
    }
    return true;
}

// Whole numbers stay whole (qint64), so that counting keys get a count.
QVariant argument(const QJsonValue &value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        // JSON has one number type, so the value decides: 3 and 3.0 both become qint64 3, while
        // 2.5 stays a double.
        if (number == double(qint64(number))) return QVariant::fromValue(qint64(number));
        return number;
    }
    return value.toVariant();
}

// A field left out of a row (an array holds it as null).
bool absent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

// The fields of a row given as an object (by name) or as an array (in order).
QJsonArray fields(const QJsonValue &row, std::initializer_list<const char *> names) {
    // An array comes back as it is, whatever its length; reading past its end with at() gives
    // undefined, which the callers test for. For an object, a missing name holds its place as
    // null, so positions still match names.
    if (row.isArray()) return row.toArray();
    QJsonArray values;
    const QJsonObject object = row.toObject();
    for (const char *name : names)
        values.append(object.value(QLatin1String(name)));
    return values;
}
} // namespace

std::optional<TranslationFixture> TranslationFixture::load(const QString &path, const QString &locale, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    auto fixture = parse(file.readAll(), locale, error);
    if (!fixture) error->prepend(path + QStringLiteral(": "));
    return fixture;
}

std::optional<TranslationFixture> TranslationFixture::parse(const QByteArray &json, const QString &locale,
                                                            QString *error) {
    QJsonParseError parseError;
    // A parse failure leaves a null document, so the test below covers broken JSON as well.
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object: ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    TranslationFixture fixture;
    fixture.locale = locale;
    if (!readStrings(root.value(QLatin1String("english")), &fixture.english)) {
        *error = QStringLiteral("\"english\" is not a list of keys");
        return std::nullopt;
    }
    for (const QJsonValue &row : root.value(QLatin1String("texts")).toArray()) {
        const QJsonArray f = fields(row, {"key", "arguments", "expected", "locale"});
        if (!f.at(0).isString() || !(f.at(1).isArray() || absent(f.at(1))) || !f.at(2).isString() ||
            !(f.at(3).isString() || absent(f.at(3)))) {
            *error = QStringLiteral("a \"texts\" row is not {key, arguments, expected}: ") +
                     QString::fromUtf8(QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact));
            return std::nullopt;
        }
        // A locale left out becomes an empty string, which wrongRows takes as any class. So
        // ["key", null, "text"] is a full row without arguments.
        TextRow text{f.at(0).toString(), {}, f.at(2).toString(), f.at(3).toString()};
        for (const QJsonValue &value : f.at(1).toArray())
            text.arguments.append(argument(value));
        fixture.texts.append(text);
    }
    for (const QJsonValue &row : root.value(QLatin1String("toolkit")).toArray()) {
        const QJsonArray f = fields(row, {"key", "file", "context", "source"});
        // An object always yields four fields, so the size test concerns rows given as arrays.
        if (f.size() != 4 || !f.at(0).isString() || !f.at(1).isString() || !f.at(2).isString() || !f.at(3).isString()) {
            *error = QStringLiteral("a \"toolkit\" row is not {key, file, context, source}: ") +
                     QString::fromUtf8(QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact));
            return std::nullopt;
        }
        fixture.toolkit.append({f.at(0).toString(), f.at(1).toString(), f.at(2).toString(), f.at(3).toString()});
    }
    // Left out and empty differ: the field has to be present for TranslationChecks::all to compare
    // with the parent.
    if (root.contains(QLatin1String("fromParent"))) {
        QStringList keys;
        if (!readStrings(root.value(QLatin1String("fromParent")), &keys)) {
            *error = QStringLiteral("\"fromParent\" is not a list of keys");
            return std::nullopt;
        }
        fixture.fromParent = keys;
    }
    return fixture;
}

QStringList TranslationFixture::toolkitKeys() const {
    QStringList keys;
    for (const ToolkitRow &row : toolkit)
        keys.append(row.key);
    return keys;
}
