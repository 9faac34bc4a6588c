/*
 * Compares a translation's catalogue with English, with its parent, with Qt's own translations and
 * with the fixture's rows, and gathers the mismatches as lines of text. all() runs the checks of a
 * class with texts of its own, regional() the few that a class without them needs; a failure in
 * one check does not stop the next. Methods are compared through forms(), which turns the pieces
 * of each plural form into plain text. Except where a check tests for null, message() must answer
 * for each method key in both catalogues.
 */
#include "translation_checks.h"

#include <QDir>
#include <QSet>
#include <QTranslator>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {
// Indexed by plural category, so the order has to follow CatalogueMessage's numbering; a category
// added there needs its name here, as the loops run up to CategoryCount.
constexpr const char *kCategories[] = {"zero", "one", "two", "few", "many", "other"};

QString quoted(const QString &text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c.unicode() > 0x7e && (c.isSpace() || c.category() == QChar::Other_Format))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

// Characters that stand rightly in traditional text though ICU's "Hans-Hant" maps them, by
// reading them as part of another word.
struct Misread {
    char16_t character;
    const char *reason;
};
// An entry excuses its character wherever it occurs, not just in the word its reason gives.
constexpr Misread kMisreadByIcu[] = {
    {u'\u56de', "\"返回\" (return) keeps 回; ICU takes \"回路\" for \"迴路\" (circuit)"},
    {u'\u5e72', "\"干擾\" (interfere) keeps 干; ICU writes \"乾\" (dry)"},
};

bool misreadByIcu(QChar c) {
    for (const Misread &misread : kMisreadByIcu)
        if (c.unicode() == misread.character) return true;
    return false;
}

// The classes whose texts are in traditional script.
bool writtenInTraditionalScript(const QString &locale) { return locale == u"zh_TW"; }

// Arguments 0, 1 and 2 give {x}, {y} and {z}. The letters end there: 3 would give the character
// after z, which is itself a brace.
QString placeholder(int argument) { return QStringLiteral("{%1}").arg(QChar(u'x' + argument)); }

QSet<int> argumentsOf(const CatalogueMessage::Pattern &pattern) {
    QSet<int> arguments;
    for (int i = 0; i < pattern.size; ++i)
        if (pattern.pieces[i].argument >= 0) arguments.insert(pattern.pieces[i].argument);
    return arguments;
}

// A method with nothing but an Other form is taken not to depend on a count. The loop stops before
// Other, the last category.
bool isCounting(const CatalogueMessage &message) {
    for (int c = 0; c < CatalogueMessage::Other; ++c)
        if (message.patterns[size_t(c)].present) return true;
    return false;
}

QString describe(const QVariantList &arguments) {
    QStringList parts;
    for (const QVariant &argument : arguments)
        parts.append(argument.typeId() == QMetaType::QString ? quoted(argument.toString()) : argument.toString());
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
} // namespace

// Gives one entry for each category, present or not, so an index into the result is a category;
// droppedPlaceholders relies on that. Pieces are joined, so catalogues that cut the same text
// differently still compare equal. So do an absent form and an empty one, as Qt's == treats null
// and empty strings alike; emptyTexts tells them apart by the present flag.
QStringList TranslationChecks::forms(const CatalogueMessage &message) {
    QStringList out;
    for (const auto &pattern : message.patterns) {
        QString text;
        for (int i = 0; pattern.present && i < pattern.size; ++i) {
            const auto &piece = pattern.pieces[i];
            text += piece.argument < 0 ? piece.literal.toString() : placeholder(piece.argument);
        }
        out.append(pattern.present ? text : QString());
    }
    return out;
}

QStringList TranslationChecks::emptyTexts(const TranslationCatalogue &translation) {
    QStringList failures;
    for (const QString &key : translation.getterKeys())
        if (translation.getter(key).isEmpty()) failures.append(key + QStringLiteral(": empty text"));
    for (const QString &key : translation.methodKeys()) {
        const CatalogueMessage *message = translation.message(key);
        for (int c = 0; message && c < CatalogueMessage::CategoryCount; ++c) {
            const auto &pattern = message->patterns[size_t(c)];
            // Present with no pieces is the empty case. Whether the language needs a form that is
            // absent is for missingCategories.
            if (pattern.present && pattern.size == 0)
                failures.append(key + QStringLiteral(": empty ") + QLatin1String(kCategories[c]) +
                                QStringLiteral(" form"));
        }
    }
    return failures;
}

QStringList TranslationChecks::englishTexts(const TranslationCatalogue &translation,
                                            const TranslationCatalogue &english, const QStringList &listed,
                                            const QStringList &exempt) {
    QStringList failures;
    const QSet<QString> listedKeys(listed.begin(), listed.end());
    const QSet<QString> exemptKeys(exempt.begin(), exempt.end());
    // Fails both ways, so the list stays exact: an unlisted key equal to English may be a
    // forgotten text, and a listed key that differs makes the list untrue. Exempt keys leave
    // first, even when they are listed too.
    const auto check = [&](const QString &key, bool same, const QString &shown) {
        if (exemptKeys.contains(key)) return;
        if (same && !listedKeys.contains(key))
            failures.append(key + QStringLiteral(": reads as in English, ") + shown +
                            QStringLiteral(", but is not listed in \"english\" (a missing text?)"));
        else if (!same && listedKeys.contains(key))
            failures.append(key + QStringLiteral(": listed in \"english\" but reads ") + shown);
    };
    for (const QString &key : translation.getterKeys()) {
        const QString text = translation.getter(key);
        check(key, text == english.getter(key), quoted(text));
    }
    for (const QString &key : translation.methodKeys()) {
        // Whole form lists are compared, so the set of categories counts as well as the wording.
        // English with one "{x} file" and other "{x} files" differs from a translation that has
        // just other "{x} files", since its entry for one is empty.
        const QStringList own = forms(*translation.message(key));
        check(key, own == forms(*english.message(key)), quoted(own.join(QStringLiteral(" | "))));
    }
    return failures;
}

QStringList TranslationChecks::droppedPlaceholders(const TranslationCatalogue &translation,
                                                   const TranslationCatalogue &english) {
    QStringList failures;
    for (const QString &key : translation.methodKeys()) {
        // Arguments are collected over all the English forms together. If English has one "One
        // file" and other "{x} files", the set is {0}, and each form present in the translation
        // must show {x}, its one form too.
        QSet<int> shown;
        for (const auto &pattern : english.message(key)->patterns)
            if (pattern.present) shown.unite(argumentsOf(pattern));
        const CatalogueMessage &message = *translation.message(key);
        for (int c = 0; c < CatalogueMessage::CategoryCount; ++c) {
            const auto &pattern = message.patterns[size_t(c)];
            if (!pattern.present) continue;
            const QSet<int> own = argumentsOf(pattern);
            for (int argument : shown)
                if (!own.contains(argument))
                    failures.append(key + QStringLiteral(": the ") + QLatin1String(kCategories[c]) +
                                    QStringLiteral(" form drops ") + placeholder(argument) + QStringLiteral(": ") +
                                    quoted(forms(message).at(c)));
        }
    }
    return failures;
}

QStringList TranslationChecks::missingCategories(const TranslationCatalogue &translation,
                                                 const TranslationCatalogue &english, const QStringList &listed) {
    QStringList failures;
    const QSet<QString> listedKeys(listed.begin(), listed.end());
    // The categories the counts take, each with the first count that takes it.
    QMap<int, qint64> needed;
    // The contains test keeps the first count, which insert() would otherwise overwrite. If 1
    // gives One and the other counts Other, the map ends as One: 1 and Other: 0.
    for (qint64 count = 0; count <= 1000; ++count) {
        const auto category = CatalogueMessage::pluralCategory(translation.localeName(), count);
        if (!needed.contains(category)) needed.insert(category, count);
    }
    for (const QString &key : translation.methodKeys()) {
        // Listed keys keep the English texts and with them the English forms, so this language's
        // categories are not asked of them.
        if (listedKeys.contains(key) || !isCounting(*english.message(key))) continue;
        const auto &patterns = translation.message(key)->patterns;
        for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
            const int category = it.key();
            // Zero, One and Two stand at positions 0, 1 and 2, so a first count that small serves
            // directly as the index of the form for that number. Where 2 is the first count to
            // take Few, a Two form is accepted.
            const bool exact = it.value() <= 2 && patterns[size_t(it.value())].present;
            const bool given = patterns[size_t(category)].present ||
                               (category == CatalogueMessage::Two && patterns[CatalogueMessage::Few].present);
            if (!exact && !given)
                failures.append(
                    key + QStringLiteral(": no ") + QLatin1String(kCategories[category]) +
                    QStringLiteral(" form, which %1 takes under %2").arg(it.value()).arg(translation.localeName()));
        }
    }
    return failures;
}

QStringList TranslationChecks::wrongRows(const TranslationCatalogue &translation,
                                         const QList<TranslationFixture::TextRow> &rows) {
    QStringList failures;
    for (const auto &row : rows) {
        // A row without a locale holds for any translation. One that names a regional class is
        // passed over in its parent's run and picked up by regional().
        if (!row.locale.isEmpty() && row.locale != translation.localeName()) continue;
        const std::optional<QString> text = translation.text(row.key, row.arguments);
        const QString where =
            row.key + u' ' + describe(row.arguments) + QStringLiteral(" under ") + translation.localeName();
        if (!text)
            failures.append(where + QStringLiteral(": no such key, or the arguments do not fit it"));
        else if (*text != row.expected)
            failures.append(where + QStringLiteral(": reads ") + quoted(*text) + QStringLiteral(", expected ") +
                            quoted(row.expected));
    }
    return failures;
}

QStringList TranslationChecks::toolkitLabels(const TranslationCatalogue &translation,
                                             const QList<TranslationFixture::ToolkitRow> &rows,
                                             const QString &directory) {
    QStringList failures;
    for (const auto &row : rows) {
        QTranslator qt;
        // A missing file fails its row and the loop goes on, so an incomplete Qt directory does
        // not pass unnoticed.
        if (!qt.load(row.file, directory)) {
            failures.append(row.key + QStringLiteral(": no Qt translation file ") + QDir(directory).filePath(row.file));
            continue;
        }
        // Asks this translator directly, so translators installed in the application have no say.
        // An empty answer means that the file has no entry.
        QString label = qt.translate(row.context.toUtf8().constData(), row.source.toUtf8().constData());
        // Qt's English files translate nothing: the toolkit shows its source text.
        if (label.isEmpty() && row.file.endsWith(QStringLiteral("_en.qm"))) label = row.source;
        // Empty for an unknown key, which compares unequal to any label, so the key is then
        // reported as reading "".
        const std::optional<QString> text = translation.text(row.key, {});
        if (label.isEmpty())
            failures.append(row.key + QStringLiteral(": ") + row.file + QStringLiteral(" has no ") + row.context +
                            u' ' + quoted(row.source));
        else if (text != removeMnemonic(label))
            failures.append(row.key + QStringLiteral(": reads ") + quoted(text.value_or(QString())) +
                            QStringLiteral(", Qt's label is ") + quoted(removeMnemonic(label)));
    }
    return failures;
}

QStringList TranslationChecks::unknownKeys(const TranslationCatalogue &english, const TranslationFixture &fixture) {
    const QStringList getters = english.getterKeys();
    const QStringList methods = english.methodKeys();
    // English decides which keys exist. Keys of the "texts" rows are not looked up here, as
    // wrongRows reports an unknown one itself.
    QSet<QString> keys(getters.begin(), getters.end());
    keys.unite(QSet<QString>(methods.begin(), methods.end()));
    QStringList failures;
    const auto check = [&](const QString &list, const QStringList &names) {
        for (const QString &key : names)
            if (!keys.contains(key)) failures.append(list + QStringLiteral(": unknown key ") + key);
    };
    check(QStringLiteral("english"), fixture.english);
    check(QStringLiteral("toolkit"), fixture.toolkitKeys());
    if (fixture.fromParent) check(QStringLiteral("fromParent"), *fixture.fromParent);
    // Toolkit labels are read without arguments, so a method key is refused even though it exists.
    // An unknown key gets this line as well as the one above.
    for (const QString &key : fixture.toolkitKeys())
        if (!getters.contains(key))
            failures.append(QStringLiteral("toolkit: ") + key + QStringLiteral(" is not a getter"));
    return failures;
}

QStringList TranslationChecks::differencesFrom(const TranslationCatalogue &translation,
                                               const TranslationCatalogue &parent, const QStringList &keys) {
    QStringList failures;
    // An empty set filters nothing, which is how regional() compares every key.
    const QSet<QString> only(keys.begin(), keys.end());
    for (const QString &key : translation.getterKeys()) {
        if (!only.isEmpty() && !only.contains(key)) continue;
        if (translation.getter(key) != parent.getter(key))
            failures.append(key + QStringLiteral(": reads ") + quoted(translation.getter(key)) +
                            QStringLiteral(", its parent ") + parent.localeName() + QStringLiteral(" reads ") +
                            quoted(parent.getter(key)));
    }
    for (const QString &key : translation.methodKeys()) {
        if (!only.isEmpty() && !only.contains(key)) continue;
        const QStringList own = forms(*translation.message(key));
        const QStringList theirs = forms(*parent.message(key));
        if (own != theirs)
            failures.append(key + QStringLiteral(": reads ") + quoted(own.join(QStringLiteral(" | "))) +
                            QStringLiteral(", its parent ") + parent.localeName() + QStringLiteral(" reads ") +
                            quoted(theirs.join(QStringLiteral(" | "))));
    }
    return failures;
}

QStringList TranslationChecks::ownTexts(const TranslationCatalogue &translation, const TranslationCatalogue &parent,
                                        const QStringList &fromParent, const QStringList &english) {
    QStringList failures;
    // The counterpart of differencesFrom: keys in fromParent have to match the parent, the rest
    // have to differ. English keys are left out too, as the parent may rightly have the same
    // English text there.
    QSet<QString> skipped(fromParent.begin(), fromParent.end());
    skipped.unite(QSet<QString>(english.begin(), english.end()));
    const QString note = QStringLiteral(": reads as its parent ") + parent.localeName() +
                         QStringLiteral(" but is not listed in \"fromParent\" (a missing text?)");
    for (const QString &key : translation.getterKeys())
        if (!skipped.contains(key) && translation.getter(key) == parent.getter(key)) failures.append(key + note);
    for (const QString &key : translation.methodKeys())
        if (!skipped.contains(key) && forms(*translation.message(key)) == forms(*parent.message(key)))
            failures.append(key + note);
    return failures;
}

QString TranslationChecks::removeMnemonic(const QString &label) {
    // As Qt drops mnemonics from labels shown without them: "&" before a character, and a
    // "(&X)" group with the blanks before it.
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == u'&') {
            // Stepping past the marker and copying what follows turns "&&" into one "&": "Save &&
            // Quit" gives "Save & Quit". A lone "&" at the end disappears.
            if (++i < label.size()) out += label.at(i);
            continue;
        }
        // The length test comes first, as at() must stay within the label. "(&&)" is an escaped
        // ampersand in brackets, not a mnemonic, and ends as "(&)".
        if (c == u'(' && i + 3 < label.size() && label.at(i + 1) == u'&' && label.at(i + 2) != u'&' &&
            label.at(i + 3) == u')') {
            // The blanks before the group are already in the output, so they are taken back: "Copy
            // (&C)..." first builds "Copy ", then "Copy", and ends as "Copy...".
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            i += 3;
            continue;
        }
        out += c;
    }
    return out;
}

QStringList TranslationChecks::simplifiedCharacters(const TranslationCatalogue &translation,
                                                    const QStringList &english) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toTraditional(
        icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
    // Without the transliteration the check cannot run, and that counts as a failure, not a pass.
    if (U_FAILURE(status) || !toTraditional) return {QStringLiteral("script: ICU has no Hans-Hant transliteration")};
    QStringList failures;
    const auto check = [&](const QString &key, const QString &text) {
        icu::UnicodeString converted(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
        toTraditional->transliterate(converted);
        const QString traditional(reinterpret_cast<const QChar *>(converted.getBuffer()), converted.length());
        if (traditional == text) return;
        // The comparison below goes position by position and needs equal lengths; otherwise both
        // texts are shown whole.
        if (traditional.size() != text.size()) {
            failures.append(key + QStringLiteral(": reads ") + quoted(traditional) +
                            QStringLiteral(" in traditional script, not ") + quoted(text));
            return;
        }
        QString simplified;
        // Collects the characters that ICU changes and the table does not excuse. If 回 in "返回"
        // becomes 迴, nothing is collected and the text passes.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != traditional[i] && !misreadByIcu(text[i])) simplified += text[i];
        if (!simplified.isEmpty())
            failures.append(key + QStringLiteral(": simplified script ") + quoted(simplified) + QStringLiteral(" in ") +
                            quoted(text));
    };
    for (const QString &key : translation.getterKeys())
        if (!english.contains(key)) check(key, translation.getter(key));
    for (const QString &key : translation.methodKeys()) {
        const CatalogueMessage *message = translation.message(key);
        if (!message || english.contains(key)) continue;
        for (const QString &form : forms(*message))
            if (!form.isEmpty()) check(key, form);
    }
    return failures;
}

QStringList TranslationChecks::all(const TranslationCatalogue &translation, const TranslationCatalogue &english,
                                   const TranslationFixture &fixture, const QString &qtDirectory,
                                   const TranslationCatalogue *parent) {
    // The fixture's lists come first, so that a misspelt key is named before the failures it
    // causes further down.
    QStringList failures = unknownKeys(english, fixture);
    failures += emptyTexts(translation);
    // Toolkit keys are exempt because toolkitLabels compares them with Qt's label, which may be
    // the same word as in English.
    failures += englishTexts(translation, english, fixture.english, fixture.toolkitKeys());
    failures += droppedPlaceholders(translation, english);
    failures += missingCategories(translation, english, fixture.english);
    failures += wrongRows(translation, fixture.texts);
    failures += toolkitLabels(translation, fixture.toolkit, qtDirectory);
    if (writtenInTraditionalScript(translation.localeName()))
        failures += simplifiedCharacters(translation, fixture.english);
    // The fixture decides whether the parent is compared: without fromParent a parent passed in is
    // not looked at, and fromParent without a parent is a failure.
    if (fixture.fromParent) {
        if (!parent) {
            failures.append(QStringLiteral("fromParent: the class has no parent"));
        } else {
            failures += differencesFrom(translation, *parent, *fixture.fromParent);
            failures += ownTexts(translation, *parent, *fixture.fromParent, fixture.english);
        }
    }
    return failures;
}

QStringList TranslationChecks::regional(const TranslationCatalogue &translation, const TranslationCatalogue &parent,
                                        const TranslationCatalogue &english, const TranslationFixture &parentFixture) {
    // With each text required to equal the parent's, the checks of wording are left to the
    // parent's run. Plural categories depend on the locale name, so they are checked anew.
    QStringList failures = differencesFrom(translation, parent);
    failures += missingCategories(translation, english, parentFixture.english);
    QList<TranslationFixture::TextRow> own;
    for (const auto &row : parentFixture.texts)
        if (row.locale == translation.localeName()) own.append(row);
    failures += wrongRows(translation, own);
    return failures;
}
