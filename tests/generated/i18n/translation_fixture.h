#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// What one language's fixture (translations/<locale>.json) says its catalogue holds:
//   "english"    the keys that read exactly as in English;
//   "texts"      rows {"key", "arguments", "expected"} of texts that must read byte for byte
//                as given, with an optional "locale" naming a regional class to ask instead
//                ("pt_PT" in the Portuguese fixture);
//   "toolkit"    rows {"key", "file", "context", "source"}: the key's text is Qt's translation
//                of `source` in `context`, from `file` in Qt's translations folder, without its
//                mnemonic;
//   "fromParent" (a regional class with texts of its own) the keys whose text is the parent's.
// Rows may also be arrays in that order: ["x_hops", [1], "1 salt"].
struct TranslationFixture {
    struct TextRow {
        QString key;
        QVariantList arguments;
        QString expected;
        QString locale; // empty: the fixture's own class
    };
    struct ToolkitRow {
        QString key;
        QString file;
        QString context;
        QString source;
    };

    QString locale;
    QStringList english;
    QList<TextRow> texts;
    QList<ToolkitRow> toolkit;
    std::optional<QStringList> fromParent;

    // The fixture in `path`, or nothing with `error` set when it cannot be read or is not of
    // that shape.
    static std::optional<TranslationFixture> load(const QString &path, const QString &locale, QString *error);
    static std::optional<TranslationFixture> parse(const QByteArray &json, const QString &locale, QString *error);

    QStringList toolkitKeys() const;
};
