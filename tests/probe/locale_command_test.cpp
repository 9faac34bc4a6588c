/*
 * Checks which localization class the probe picks for a locale and what name that class reports. A
 * region with a class of its own gets it; otherwise the language's class answers. An unsupported
 * language prints an error but still exits with 0, while a wrong number of arguments exits with 2.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ProbeLocale, PrintsTheClassAndLocaleName) {
    // es_ES has its own class but es_MX falls back to es; likewise zh_TW and zh_CN have theirs and
    // zh_HK gets zh. The old code mo is answered by ro.
    const std::pair<const char *, json> cases[] = {
        {"es_MX", {{"class", "AppLocalizationsEs"}, {"localeName", "es"}}},
        {"es_ES", {{"class", "AppLocalizationsEsEs"}, {"localeName", "es_ES"}}},
        {"pt_BR", {{"class", "AppLocalizationsPt"}, {"localeName", "pt"}}},
        {"sv_FI", {{"class", "AppLocalizationsSv"}, {"localeName", "sv"}}},
        {"zh_TW", {{"class", "AppLocalizationsZhTw"}, {"localeName", "zh_TW"}}},
        {"zh_HK", {{"class", "AppLocalizationsZh"}, {"localeName", "zh"}}},
        {"zh_CN", {{"class", "AppLocalizationsZhCn"}, {"localeName", "zh_CN"}}},
        {"en_GB", {{"class", "AppLocalizationsEn"}, {"localeName", "en"}}},
        {"mo", {{"class", "AppLocalizationsRo"}, {"localeName", "ro"}}},
        {"fil",
         {{"error", "AppLocalizations.delegate failed to load unsupported locale \"fil\". This is likely an issue "
                    "with the localizations generation tool. Please file an issue with a reproducible sample and "
                    "the generator configuration that was used."}}},
    };
    for (const auto &[locale, expected] : cases) {
        const ProbeRun run = runProbe({QStringLiteral("locale"), QString::fromLatin1(locale)});
        EXPECT_EQ(run.exitCode, 0) << locale;
        // Comparing the whole list also fails on an extra line or on none, without indexing.
        EXPECT_EQ(run.lines, std::vector<json>{expected}) << locale;
    }
}

TEST(ProbeLocale, BadUsageExitsWithTwo) {
    for (const QStringList &args :
         {QStringList{QStringLiteral("locale")},
          QStringList{QStringLiteral("locale"), QStringLiteral("en"), QStringLiteral("fr")}}) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.startsWith(u"usage: trellune-probe locale LANG[_COUNTRY]"));
    }
}
