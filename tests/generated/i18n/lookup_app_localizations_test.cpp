/*
 * Checks which catalogue class a locale loads, and that the catalogues are complete. The lookup
 * takes the class for language and country if there is one, otherwise the class for the language,
 * and throws for a language it doesn't have. The delegate's isSupported() answers the same
 * question by language without loading anything. Further tests compare regional classes with their
 * parents, check that instances share their static texts, and count the keys.
 */
#include "generated/i18n/app_localizations_delegate.h"
#include "generated/i18n/app_localizations_en.h"
#include "generated/i18n/app_localizations_es.h"
#include "generated/i18n/app_localizations_es_es.h"
#include "generated/i18n/app_localizations_pt.h"
#include "generated/i18n/app_localizations_pt_pt.h"
#include "generated/i18n/app_localizations_ro.h"
#include "generated/i18n/app_localizations_sv.h"
#include "generated/i18n/app_localizations_sv_se.h"
#include "generated/i18n/app_localizations_zh.h"
#include "generated/i18n/app_localizations_zh_cn.h"
#include "generated/i18n/app_localizations_zh_tw.h"
#include "generated/i18n/lookup_app_localizations.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {
struct LookupCase {
    const char *locale;
    // A type_index can be stored and compared by value, which a type_info can't be copied for.
    std::type_index type;
    const char *localeName;
};

// es_MX gives the plain es class here, whereas LocaleRule would resolve it to es_ES first. The old
// code mo leads to Romanian, and zh_Hant_HK falls back to zh in spite of its script.
const LookupCase kLookups[] = {
    {"es_MX", typeid(AppLocalizationsEs), "es"},      {"es", typeid(AppLocalizationsEs), "es"},
    {"es_ES", typeid(AppLocalizationsEsEs), "es_ES"}, {"pt_BR", typeid(AppLocalizationsPt), "pt"},
    {"pt_PT", typeid(AppLocalizationsPtPt), "pt_PT"}, {"sv_FI", typeid(AppLocalizationsSv), "sv"},
    {"sv_SE", typeid(AppLocalizationsSvSe), "sv_SE"}, {"zh_TW", typeid(AppLocalizationsZhTw), "zh_TW"},
    {"zh_HK", typeid(AppLocalizationsZh), "zh"},      {"zh_SG", typeid(AppLocalizationsZh), "zh"},
    {"zh", typeid(AppLocalizationsZh), "zh"},         {"zh_Hant_HK", typeid(AppLocalizationsZh), "zh"},
    {"zh_CN", typeid(AppLocalizationsZhCn), "zh_CN"}, {"en_GB", typeid(AppLocalizationsEn), "en"},
    {"en_US", typeid(AppLocalizationsEn), "en"},      {"en", typeid(AppLocalizationsEn), "en"},
    {"mo", typeid(AppLocalizationsRo), "ro"},         {"mo_MD", typeid(AppLocalizationsRo), "ro"},
};

std::unique_ptr<AppLocalizations> lookup(const char *locale) {
    return lookupAppLocalizations(AppLocale::fromString(QString::fromLatin1(locale)));
}

// Every text of two catalogues, getters and methods alike, is the same.
void expectSameTexts(const AppLocalizations &a, const AppLocalizations &b) {
    for (const QString &key : AppLocalizations::getterKeys())
        EXPECT_EQ(a.text(key), b.text(key)) << qPrintable(key);
    // The methods are compared through two calls, one with three texts and one with a count.
    EXPECT_EQ(a.storage_usage_info(u"a", u"b", u"c"), b.storage_usage_info(u"a", u"b", u"c"));
    EXPECT_EQ(a.x_hops(5), b.x_hops(5));
}
} // namespace

TEST(LookupAppLocalizations, PicksTheClassByLanguageAndCountry) {
    for (const auto &row : kLookups) {
        const auto strings = lookup(row.locale);
        ASSERT_TRUE(strings) << row.locale;
        // typeid gives the class of the actual object only through a reference or a dereferenced
        // pointer to a polymorphic type. The named reference also keeps a call to operator-> or *
        // out of the typeid expression.
        const AppLocalizations &found = *strings;
        EXPECT_EQ(std::type_index(typeid(found)), row.type) << row.locale;
        EXPECT_EQ(strings->localeName(), QLatin1String(row.localeName)) << row.locale;
    }
}

TEST(LookupAppLocalizations, EachOfTheSupportedLocalesHasItsOwnClass) {
    QSet<QString> names;
    for (const AppLocale &locale : AppLocalizations::supportedLocales()) {
        const auto strings = lookupAppLocalizations(locale);
        names.insert(strings->localeName());
        EXPECT_EQ(strings->localeName(), locale.toString());
        EXPECT_TRUE(AppLocalizationsDelegate::isSupported(locale));
    }
    // The set drops duplicates, so two locales sharing a class name would make it smaller than the
    // list.
    EXPECT_EQ(names.size(), AppLocalizations::supportedLocales().size());
}

TEST(LookupAppLocalizations, RegionalClassesGiveTheirParentsTexts) {
    // The temporary catalogues live until the end of the full statement, so the references stay
    // valid during the comparison.
    expectSameTexts(*lookup("es_ES"), *lookup("es"));
    expectSameTexts(*lookup("zh_CN"), *lookup("zh"));
}

TEST(LookupAppLocalizations, EveryLoadIsANewInstanceWithTheSameConstantTexts) {
    const auto first = lookup("en");
    const auto second = lookup("en");
    EXPECT_NE(first.get(), second.get());
    // This compares addresses, not texts: two separate instances must return the very same string
    // object.
    EXPECT_EQ(&first->copy_coordinates(), &second->copy_coordinates());
    // Static data: reading or copying a text allocates nothing.
    const QString copy = first->copy_coordinates();
    EXPECT_FALSE(copy.data_ptr().isMutable());
    // The copy still points at the same characters, so nothing was duplicated.
    EXPECT_EQ(copy.constData(), first->copy_coordinates().constData());
}

TEST(LookupAppLocalizations, UnsupportedLanguagesFail) {
    // The second member is the locale as quoted in the error message; null marks a language that
    // must load. French is there to show that the lookup doesn't simply always throw.
    const std::pair<const char *, const char *> cases[] = {
        {"fil", "\"fil\""}, {"fr", nullptr}, {"nb_NO", "\"nb_NO\""}, {"gl", "\"gl\""}, {"x", "\"x\""}};
    for (const auto &[locale, quoted] : cases) {
        if (quoted == nullptr) {
            EXPECT_NO_THROW(lookup(locale));
            continue;
        }
        try {
            lookup(locale);
            // Reached only if the lookup didn't throw.
            ADD_FAILURE() << locale;
        } catch (const std::invalid_argument &error) {
            // Only the start is compared, since the message goes on after the full stop.
            EXPECT_TRUE(QString::fromUtf8(error.what())
                            .startsWith(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale ") +
                                        QLatin1String(quoted) + QStringLiteral(". ")))
                << error.what();
        }
    }
}

// Country and script play no part: en_Latn_AU is supported because en is.
TEST(AppLocalizationsDelegate, SupportsALanguageWhateverItsCountry) {
    const std::pair<const char *, bool> cases[] = {
        {"en", true},   {"en_NZ", true}, {"en_Latn_AU", true}, {"mo", true},
        {"fil", false}, {"nb", false},   {"gl", false},        {"", false},
    };
    for (const auto &[locale, supported] : cases) {
        EXPECT_EQ(AppLocalizationsDelegate::isSupported(AppLocale::fromString(QString::fromLatin1(locale))), supported)
            << locale;
    }
}

TEST(AppLocalizations, HasEveryKeyOnce) {
    const QStringList &getters = AppLocalizations::getterKeys();
    const QStringList &methods = AppLocalizations::methodKeys();
    // The counts are fixed on purpose, so adding or removing a key means changing them here too.
    EXPECT_EQ(getters.size(), 1224);
    EXPECT_EQ(methods.size(), 85);
    QSet<QString> all(getters.begin(), getters.end());
    all.unite(QSet<QString>(methods.begin(), methods.end()));
    // 1224 + 85 = 1309, so the union reaches this size only if no key is both a getter and a
    // method.
    EXPECT_EQ(all.size(), 1309);
    const auto strings = lookup("en");
    for (const QString &key : getters)
        EXPECT_FALSE(strings->text(key)->isEmpty()) << qPrintable(key);
}
