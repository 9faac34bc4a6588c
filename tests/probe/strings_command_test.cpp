/*
 * Runs the probe's strings command, which looks up a localized text by locale and key and fills in
 * the arguments. One table pairs command lines with the single JSON line expected, the other lists
 * command lines that must be rejected. A locale that cannot be loaded counts as an answer, with
 * exit code 0 and an error line, whereas an unknown key or wrong arguments are bad usage with exit
 * code 2.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {
// Compared word for word with the probe's error, including the quotes around the locale.
const std::string kUnsupportedFil =
    "AppLocalizations.delegate failed to load unsupported locale \"fil\". This is likely an issue with the "
    "localizations generation tool. Please file an issue with a reproducible sample and the generator "
    "configuration that was used.";
} // namespace

TEST(ProbeStrings, PrintsTheTextOfAKey) {
    // The cases cover plural choice, number format and locale variants. Zero hops is "0 hops" in
    // English, singular "0 salto" in pt_BR and plural "0 saltos" in pt_PT. The argument 125
    // becomes "125.0", while 31.25 stays as it is. The quotes in the Dutch text are part of the
    // expected output.
    const std::pair<QStringList, json> cases[] = {
        {{QStringLiteral("en"), QStringLiteral("copy_coordinates")}, {{"text", "Copy Coordinates"}}},
        {{QStringLiteral("en"), QStringLiteral("continue_")}, {{"text", "Continue"}}},
        {{QStringLiteral("en"), QStringLiteral("x_hops"), QStringLiteral("0")}, {{"text", "0 hops"}}},
        {{QStringLiteral("en"), QStringLiteral("x_hops"), QStringLiteral("1")}, {{"text", "1 hop"}}},
        {{QStringLiteral("en_GB"), QStringLiteral("x_hops"), QStringLiteral("2")}, {{"text", "2 hops"}}},
        {{QStringLiteral("pt_BR"), QStringLiteral("x_hops"), QStringLiteral("0")}, {{"text", "0 salto"}}},
        {{QStringLiteral("pt_PT"), QStringLiteral("x_hops"), QStringLiteral("0")}, {{"text", "0 saltos"}}},
        {{QStringLiteral("es_MX"), QStringLiteral("x_khz"), QStringLiteral("125")}, {{"text", "125.0 kHz"}}},
        {{QStringLiteral("en"), QStringLiteral("x_khz"), QStringLiteral("31.25")}, {{"text", "31.25 kHz"}}},
        {{QStringLiteral("en"), QStringLiteral("must_be_between_x_and_y"), QStringLiteral("100000"),
          QStringLiteral("999999")},
         {{"text", "Must be between 100000 and 999999."}}},
        {{QStringLiteral("en"), QStringLiteral("storage_usage_info"), QStringLiteral("1 MB"), QStringLiteral("2 MB"),
          QStringLiteral("8 MB")},
         {{"text", "1 MB used \u2022 2 MB / 8 MB"}}},
        {{QStringLiteral("mo"), QStringLiteral("x_days"), QStringLiteral("1")}, {{"text", "1 zi"}}},
        {{QStringLiteral("nl"), QStringLiteral("hop_x"), QStringLiteral("3")}, {{"text", "'Hop' 3"}}},
        {{QStringLiteral("fil"), QStringLiteral("ok")}, {{"error", kUnsupportedFil}}},
    };
    for (const auto &[args, expected] : cases) {
        const ProbeRun run = runProbe(QStringList{QStringLiteral("strings")} + args);
        EXPECT_EQ(run.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        // Comparing the whole vector also fails when the probe prints more than one line.
        EXPECT_EQ(run.lines, std::vector<json>{expected}) << args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(ProbeStrings, BadUsageExitsWithTwo) {
    // In order: no key, an unknown key, a missing argument, a word where a number is needed, and
    // an argument for a text that takes none.
    const QStringList cases[] = {
        {QStringLiteral("strings"), QStringLiteral("en")},
        {QStringLiteral("strings"), QStringLiteral("en"), QStringLiteral("no_such_key")},
        {QStringLiteral("strings"), QStringLiteral("en"), QStringLiteral("x_hops")},
        {QStringLiteral("strings"), QStringLiteral("en"), QStringLiteral("x_hops"), QStringLiteral("two")},
        {QStringLiteral("strings"), QStringLiteral("en"), QStringLiteral("copy_coordinates"), QStringLiteral("1")},
    };
    for (const auto &args : cases) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.lines.empty());
        // Only the start is compared, so text after the usage line is allowed.
        EXPECT_TRUE(run.standardError.startsWith(u"usage: trellune-probe strings LOCALE KEY [ARG...]"));
    }
}
