/*
 * Checks how AppLocale parses locale names, writes them back and converts from QLocale. Parsing is
 * driven by a table of inputs with the expected language, script and country, where an empty
 * string means the part is absent.
 */
#include "generated/i18n/app_locale.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(AppLocale, ReadsCodesInTheirCurrentForm) {
    struct Case {
        const char *name;
        const char *language;
        const char *script;
        const char *country;
    };
    // Underscore and hyphen both separate, and letter case is normalised, so "ZH-hant-tw" reads as
    // zh, Hant, TW. Withdrawn codes are replaced: "mo" becomes ro and "DD" becomes DE. A name that
    // does not parse, such as "en@calendar=x", is kept whole as the language.
    const Case cases[] = {
        {"pt_BR", "pt", "", "BR"},
        {"pt-PT", "pt", "", "PT"},
        {"zh_Hant_HK", "zh", "Hant", "HK"},
        {"ZH-hant-tw", "zh", "Hant", "TW"},
        {"fil", "fil", "", ""},
        {"es_419", "es", "", "419"},
        {"mo", "ro", "", ""},
        {"iw_IL", "he", "", "IL"},
        {"in", "id", "", ""},
        {"de_DD", "de", "", "DE"},
        {"my_BU", "my", "", "MM"},
        {"fr_FX", "fr", "", "FR"},
        {"pt_TP", "pt", "", "TL"},
        {"ar_YD", "ar", "", "YE"},
        {"fr_ZR", "fr", "", "CD"},
        {"", "", "", ""},
        {"en@calendar=x", "en@calendar=x", "", ""},
    };
    for (const auto &c : cases) {
        const AppLocale locale = AppLocale::fromString(QString::fromLatin1(c.name));
        EXPECT_EQ(locale.languageCode(), QLatin1String(c.language)) << c.name;
        EXPECT_EQ(locale.scriptCode(), QLatin1String(c.script)) << c.name;
        EXPECT_EQ(locale.countryCode(), QLatin1String(c.country)) << c.name;
    }
}

TEST(AppLocale, WritesItsNameAndTag) {
    EXPECT_EQ(AppLocale(QStringLiteral("fr"), QStringLiteral("CA")).toString(), u"fr_CA");
    EXPECT_EQ(AppLocale(QStringLiteral("fil")).toString(), u"fil");
    // The constructor takes the country before the script, while the written name puts the script
    // in the middle.
    EXPECT_EQ(AppLocale(QStringLiteral("zh"), QStringLiteral("HK"), QStringLiteral("Hant")).toString(), u"zh_Hant_HK");
    EXPECT_EQ(AppLocale(QStringLiteral("pt"), QStringLiteral("PT")).toLanguageTag(), u"pt-PT");
    // The tag leaves the script out, unlike toString.
    EXPECT_EQ(AppLocale(QStringLiteral("zh"), QStringLiteral("TW"), QStringLiteral("Hant")).toLanguageTag(), u"zh-TW");
    EXPECT_EQ(AppLocale(QStringLiteral("de")).toLanguageTag(), u"de");
}

TEST(AppLocale, TakesLanguageAndCountryOfAPlatformLocale) {
    EXPECT_EQ(AppLocale::fromQLocale(QLocale(QLocale::Spanish, QLocale::Mexico)),
              AppLocale(QStringLiteral("es"), QStringLiteral("MX")));
    // The platform locale's script is not carried over: the expected value has none.
    EXPECT_EQ(AppLocale::fromQLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)),
              AppLocale(QStringLiteral("zh"), QStringLiteral("TW")));
}
