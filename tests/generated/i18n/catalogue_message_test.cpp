/*
 * Tests how a catalogue message chooses one of its plural patterns for a count and joins that
 * pattern's pieces into text. The shared messages below differ in which forms they have, and each
 * form writes its own name before the number, so the result shows which pattern was picked. Later
 * tests check the plural categories alone, then real catalogue texts through
 * lookupAppLocalizations, and last the joining of pieces.
 */
#include "generated/i18n/catalogue_message.h"
#include "generated/i18n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace {
using Piece = CatalogueMessage::Piece;

// A counting text with a form for every category, each naming itself.
constexpr Piece kZero[] = {{QStringView(u"zero:"), -1}, {{}, 0}};
// A piece with index -1 is literal text; an index of 0 or more inserts that argument, so this form
// gives "one:21" for the argument "21".
constexpr Piece kOne[] = {{QStringView(u"one:"), -1}, {{}, 0}};
constexpr Piece kTwo[] = {{QStringView(u"two:"), -1}, {{}, 0}};
constexpr Piece kFew[] = {{QStringView(u"few:"), -1}, {{}, 0}};
constexpr Piece kMany[] = {{QStringView(u"many:"), -1}, {{}, 0}};
constexpr Piece kOther[] = {{QStringView(u"other:"), -1}, {{}, 0}};

// The last field tells whether the form exists. It is separate from the piece count because an
// existing form may have no pieces.
constexpr CatalogueMessage::Pattern kAbsent{nullptr, 0, false};

// The patterns stand in the order zero, one, two, few, many, other, each with its number of
// pieces.
constexpr CatalogueMessage kEveryForm{
    {{{kZero, 2, true}, {kOne, 2, true}, {kTwo, 2, true}, {kFew, 2, true}, {kMany, 2, true}, {kOther, 2, true}}}};
constexpr CatalogueMessage kOneFewOther{
    {{kAbsent, {kOne, 2, true}, kAbsent, {kFew, 2, true}, kAbsent, {kOther, 2, true}}}};
constexpr CatalogueMessage kOtherOnly{{{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, {kOther, 2, true}}}};
} // namespace

TEST(CatalogueMessage, PicksExactFormsThenTheCategoryThenOther) {
    struct Case {
        const CatalogueMessage *message;
        const char *locale;
        qint64 count;
        QStringView text;
    };
    // Russian 22 is in the few category and takes that form directly, whereas Welsh 2 is in the
    // two category, which this message lacks, and reaches few by fallback.
    const Case cases[] = {
        // In Russian 0 is many and 2 few, 3 few, 5 many, 21 one; the exact forms win.
        {&kEveryForm, "ru", 0, u"zero:0"},
        {&kEveryForm, "ru", 1, u"one:1"},
        {&kEveryForm, "ru", 2, u"two:2"},
        {&kEveryForm, "ru", 3, u"few:3"},
        {&kEveryForm, "ru", 5, u"many:5"},
        {&kEveryForm, "ru", 21, u"one:21"},
        // Japanese has no one category, yet exactly 1 takes the one form.
        {&kEveryForm, "ja", 1, u"one:1"},
        {&kEveryForm, "ja", 11, u"other:11"},
        // A category without a form: many and one fall back to other, two to few first.
        {&kOneFewOther, "ru", 5, u"other:5"},
        {&kOneFewOther, "ru", 22, u"few:22"},
        {&kOneFewOther, "cy", 2, u"few:2"},
        {&kOtherOnly, "ru", 1, u"other:1"},
        // Romanian 0 is few, 20 other.
        {&kOneFewOther, "ro", 0, u"few:0"},
        {&kOneFewOther, "ro", 20, u"other:20"},
    };
    for (const auto &c : cases) {
        const QString number = QString::number(c.count);
        // The count only selects the form; the digits shown come from the argument list.
        EXPECT_EQ(c.message->formatCount(QString::fromLatin1(c.locale), c.count, {number}), c.text)
            << c.locale << " " << c.count;
    }
}

TEST(CatalogueMessage, PluralCategoriesOfTheCatalogueLocales) {
    struct Case {
        const char *locale;
        qint64 count;
        CatalogueMessage::Category category;
    };
    // These are categories by language rule alone, without the exact forms: Chinese 1 is Other
    // here. Endings are not enough, as Polish 22 is Few but 12 is Many. An unknown locale gives
    // Other for 1, where English rules would give One.
    const Case cases[] = {
        {"en", 1, CatalogueMessage::One},
        {"en", 0, CatalogueMessage::Other},
        {"pt", 0, CatalogueMessage::One},
        {"pt_PT", 0, CatalogueMessage::Other},
        {"fr", 0, CatalogueMessage::One},
        {"es_ES", 1000000, CatalogueMessage::Many},
        {"pl", 12, CatalogueMessage::Many},
        {"pl", 22, CatalogueMessage::Few},
        {"cs", 3, CatalogueMessage::Few},
        {"uk", 11, CatalogueMessage::Many},
        {"sv_SE", 1, CatalogueMessage::One},
        {"zh_TW", 1, CatalogueMessage::Other},
        {"not_a_locale", 1, CatalogueMessage::Other},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CatalogueMessage::pluralCategory(QString::fromLatin1(c.locale), c.count), c.category)
            << c.locale << " " << c.count;
    }
}

TEST(CatalogueMessage, UntranslatedCountingTextsFollowTheInstancesLocale) {
    // Portuguese puts 0 in the one category, Portugal's Portuguese does not; both keep this
    // counting text in English.
    const auto pt = lookupAppLocalizations(AppLocale(QStringLiteral("pt"), QStringLiteral("BR")));
    const auto ptPt = lookupAppLocalizations(AppLocale(QStringLiteral("pt"), QStringLiteral("PT")));
    EXPECT_EQ(pt->search_x_chats(0), u"Search 0 Chat");
    EXPECT_EQ(ptPt->search_x_chats(0), u"Search 0 Chats");
    // With 1 both locales use the singular, so the difference at 0 comes from their plural rules.
    EXPECT_EQ(pt->search_x_chats(1), u"Search 1 Chat");
    EXPECT_EQ(ptPt->search_x_chats(1), u"Search 1 Chat");
}

TEST(CatalogueMessage, PiecesGoTogetherInPatternOrder) {
    // Static storage is needed because the constexpr message below keeps a pointer to this array.
    // Arguments may come in any order and repeat: with "a" and "b", the indexes 1, 0, 1 give "b
    // then ab".
    static constexpr Piece pieces[] = {{{}, 1}, {QStringView(u" then "), -1}, {{}, 0}, {{}, 1}};
    constexpr CatalogueMessage message{{{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, {pieces, 4, true}}}};
    EXPECT_EQ(message.format({u"a", u"b"}), u"b then ab");
    // A form that is present but has no pieces formats to an empty text.
    constexpr CatalogueMessage empty{{{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, {nullptr, 0, true}}}};
    EXPECT_EQ(empty.format({}), u"");
}
