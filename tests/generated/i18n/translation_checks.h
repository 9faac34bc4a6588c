#pragma once

#include "translation_catalogue.h"
#include "translation_fixture.h"

#include <QString>
#include <QStringList>

// The checks every translation passes. Each answers its failures, one line each; none is a
// pass. `english` is the source catalogue the translation falls back on.
class TranslationChecks {
public:
    // Every check of a language with texts of its own against its fixture, toolkit labels
    // read from Qt's translations in `qtDirectory`; `parent` is the class it falls back on
    // before English, for a regional class (its fixture's fromParent).
    static QStringList all(const TranslationCatalogue &translation, const TranslationCatalogue &english,
                           const TranslationFixture &fixture, const QString &qtDirectory,
                           const TranslationCatalogue *parent = nullptr);
    // The checks of a regional class without texts of its own, under its own locale name, with
    // its parent's fixture: the rows that name it, and every text equal to the parent's.
    static QStringList regional(const TranslationCatalogue &translation, const TranslationCatalogue &parent,
                                const TranslationCatalogue &english, const TranslationFixture &parentFixture);

    // A getter or a form of a method with no text.
    static QStringList emptyTexts(const TranslationCatalogue &translation);
    // A key that reads as in English (a method: the same forms) without being listed, or a
    // listed key that does not; the keys of `exempt` are left to their own check.
    static QStringList englishTexts(const TranslationCatalogue &translation, const TranslationCatalogue &english,
                                    const QStringList &listed, const QStringList &exempt);
    // A form of a method without one of the arguments the English text shows.
    static QStringList droppedPlaceholders(const TranslationCatalogue &translation,
                                           const TranslationCatalogue &english);
    // A counting key not listed as English without a form for a plural category that a count
    // from 0 to 1,000 has under the translation's locale name.
    static QStringList missingCategories(const TranslationCatalogue &translation, const TranslationCatalogue &english,
                                         const QStringList &listed);
    // A row whose text differs, byte for byte, from the translation's; rows that name another
    // class are left out.
    static QStringList wrongRows(const TranslationCatalogue &translation,
                                 const QList<TranslationFixture::TextRow> &rows);
    // A toolkit label unlike Qt's translation in `directory` without its mnemonic.
    static QStringList toolkitLabels(const TranslationCatalogue &translation,
                                     const QList<TranslationFixture::ToolkitRow> &rows, const QString &directory);
    // A key listed in the fixture that the catalogue does not have.
    static QStringList unknownKeys(const TranslationCatalogue &english, const TranslationFixture &fixture);
    // A text unlike the parent's (every key when `keys` is empty).
    static QStringList differencesFrom(const TranslationCatalogue &translation, const TranslationCatalogue &parent,
                                       const QStringList &keys = {});
    // A text of a class written in traditional script (not a key of `english`) that ICU's
    // "Hans-Hant" transliteration changes: a character that exists only in simplified script.
    static QStringList simplifiedCharacters(const TranslationCatalogue &translation, const QStringList &english);
    // A key not taken from the parent (and not English) whose text is the parent's.
    static QStringList ownTexts(const TranslationCatalogue &translation, const TranslationCatalogue &parent,
                                const QStringList &fromParent, const QStringList &english);

    // Qt's label without its mnemonic: "Cop&ier" gives "Copier", "コピー(&C)" "コピー".
    static QString removeMnemonic(const QString &label);
    // The forms of a method by category, the arguments shown as {x}, {y}, {z}; "" for none.
    static QStringList forms(const CatalogueMessage &message);
};
