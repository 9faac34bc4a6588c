/*
 * Checks how the app's locale is chosen from a language setting and the device's locale. The
 * setting wins if its tag matches a supported locale exactly; otherwise the device locale is tried
 * with its country, then by language alone, and English is the fallback. Each decision writes one
 * log line with its reason, and the tests read those lines back in order.
 */
#include "generated/i18n/locale_rule.h"
#include "utils/memory_logger.h"

#include <gtest/gtest.h>

namespace {
// A null name stands for a device that reports no locale.
std::optional<AppLocale> locale(const char *name) {
    if (name == nullptr) return std::nullopt;
    return AppLocale::fromString(QString::fromLatin1(name));
}

// Null stands for a language that was never set.
std::optional<QString> setting(const char *value) {
    return value == nullptr ? std::nullopt : std::optional(QString::fromLatin1(value));
}
} // namespace

TEST(LocaleRule, ResolvesToASupportedLocale) {
    struct Case {
        const char *appLanguage;
        const char *requested;
        const char *resolved;
    };
    // "pt-BR" is not supported, so fr_CA decides and gives fr. es_MX becomes es_ES and not es,
    // while a bare es stays es.
    const Case cases[] = {
        {"pt-PT", "en_US", "pt_PT"}, {"pt", "en_US", "pt"},       {"zh-TW", nullptr, "zh_TW"},
        {"pt-BR", "fr_CA", "fr"},    {"pt_PT", "de_AT", "de"},    {nullptr, "es_MX", "es_ES"},
        {nullptr, "es", "es"},       {nullptr, "fr_CA", "fr"},    {nullptr, "en_US", "en"},
        {nullptr, "nb_NO", "en"},    {nullptr, "pt_BR", "pt_PT"}, {nullptr, "sv_FI", "sv_SE"},
        {nullptr, "zh_HK", "zh_CN"}, {nullptr, "zh_TW", "zh_TW"}, {nullptr, "mo", "ro"},
        {nullptr, nullptr, "en"},    {nullptr, "zh", "zh"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocaleRule::resolve(setting(c.appLanguage), locale(c.requested)).toString(),
                  QLatin1String(c.resolved))
            << (c.appLanguage ? c.appLanguage : "-") << " " << (c.requested ? c.requested : "-");
    }
}

TEST(LocaleRule, LogsWhyItChoseTheLocale) {
    // The log is shared, so lines from earlier tests must go before these are counted.
    MemoryLogger::clear();
    LocaleRule::resolve(QStringLiteral("pt-PT"), locale("en_US"));
    LocaleRule::resolve(std::nullopt, locale("pt_PT"));
    LocaleRule::resolve(std::nullopt, locale("es_MX"));
    LocaleRule::resolve(std::nullopt, locale("nb_NO"));
    const QStringList lines = MemoryLogger::memoryLogs();
    // ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(
        u"localeResolutionCallback: appLanguage=pt-PT using locale=pt_PT as it matches preferred app language"));
    EXPECT_TRUE(lines[1].endsWith(
        u"localeResolutionCallback: deviceLocale=pt_PT using locale=pt_PT as it matches supported language+country"));
    EXPECT_TRUE(lines[2].endsWith(
        u"localeResolutionCallback: deviceLocale=es_MX using locale=es_ES as it matches supported language"));
    EXPECT_TRUE(
        lines[3].endsWith(u"localeResolutionCallback: deviceLocale=nb_NO not supported, using locale=en as fallback"));
}

TEST(LocaleRule, FindsASupportedLocaleByItsTag) {
    EXPECT_EQ(LocaleRule::supportedLocaleWithTag(QStringLiteral("pt-PT")),
              AppLocale(QStringLiteral("pt"), QStringLiteral("PT")));
    EXPECT_EQ(LocaleRule::supportedLocaleWithTag(QStringLiteral("de")), AppLocale(QStringLiteral("de")));
    EXPECT_FALSE(LocaleRule::supportedLocaleWithTag(QStringLiteral("pt-BR")));
    // Tags are joined by a hyphen; the underscore form is not found.
    EXPECT_FALSE(LocaleRule::supportedLocaleWithTag(QStringLiteral("pt_PT")));
    EXPECT_FALSE(LocaleRule::supportedLocaleWithTag(QString()));
}
