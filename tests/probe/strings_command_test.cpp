#include "probe_runner.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {
const std::string kUnsupportedFil =
    "AppLocalizations.delegate failed to load unsupported locale \"fil\". This is likely an issue with the "
    "localizations generation tool. Please file an issue with a reproducible sample and the generator "
    "configuration that was used.";
} // namespace

TEST(ProbeStrings, PrintsTheTextOfAKey) {
    const std::pair<QStringList, json> cases[] = {
        {{"en", "copy_coordinates"}, {{"text", "Copy Coordinates"}}},
        {{"en", "continue_"}, {{"text", "Continue"}}},
        {{"en", "x_hops", "0"}, {{"text", "0 hops"}}},
        {{"en", "x_hops", "1"}, {{"text", "1 hop"}}},
        {{"en_GB", "x_hops", "2"}, {{"text", "2 hops"}}},
        {{"pt_BR", "x_hops", "0"}, {{"text", "0 salto"}}},
        {{"pt_PT", "x_hops", "0"}, {{"text", "0 saltos"}}},
        {{"es_MX", "x_khz", "125"}, {{"text", "125.0 kHz"}}},
        {{"en", "x_khz", "31.25"}, {{"text", "31.25 kHz"}}},
        {{"en", "must_be_between_x_and_y", "100000", "999999"}, {{"text", "Must be between 100000 and 999999."}}},
        {{"en", "storage_usage_info", "1 MB", "2 MB", "8 MB"}, {{"text", "1 MB used \u2022 2 MB / 8 MB"}}},
        {{"mo", "x_days", "1"}, {{"text", "1 zi"}}},
        {{"nl", "hop_x", "3"}, {{"text", "'Hop' 3"}}},
        {{"fil", "ok"}, {{"error", kUnsupportedFil}}},
    };
    for (const auto &[args, expected] : cases) {
        const ProbeRun run = runProbe(QStringList{QStringLiteral("strings")} + args);
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_EQ(run.lines, std::vector<json>{expected}) << args.join(' ').toStdString();
    }
}

TEST(ProbeStrings, BadUsageExitsWithTwo) {
    const QStringList cases[] = {
        {"strings", "en"},
        {"strings", "en", "no_such_key"},
        {"strings", "en", "x_hops"},
        {"strings", "en", "x_hops", "two"},
        {"strings", "en", "copy_coordinates", "1"},
    };
    for (const auto &args : cases) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.lines.empty());
        EXPECT_TRUE(run.standardError.startsWith(u"usage: trellune-probe strings LOCALE KEY [ARG...]"));
    }
}
