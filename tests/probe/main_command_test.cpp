/*
 * Runs the probe's main command, the start-up of the main screen, against a fake radio that is a
 * program of its own, configured by a scenario file. The file has to be written and closed before
 * the radio starts, and the radio has to listen before the probe gets its port. The probe's output
 * is then sorted by key into steps, subtitles, titles, navigation and notifications, and checked
 * for order and final state. Last, the radio's own report confirms the frames it saw.
 */
#include "probe_runner.h"
#include "support/fake_radio_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using nlohmann::json;

namespace {

// Collects the values printed under one key and keeps their order, which the checks for first,
// last and whole sequence rely on.
std::vector<json> linesWith(const ProbeRun &run, const char *key) {
    std::vector<json> found;
    for (const json &line : run.lines) {
        if (line.contains(key)) found.push_back(line[key]);
    }
    return found;
}

TEST(ProbeMain, RunsTheMainScreenAgainstTheFakeRadioProgram) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString scenarioPath = folder.filePath(QStringLiteral("scenario.json"));
    QFile scenario(scenarioPath);
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    // The first two waiting messages match Alice by the first six bytes of her key; the third
    // belongs to channel 0. The second channel has an empty name and a zero secret, an unused slot
    // that should not be listed.
    scenario.write(R"({
      "name": "Base Camp", "batteryMilliVolts": 3720,
      "publicKey": "c0ffee0000000000000000000000000000000000000000000000000000000042",
      "contacts": [{"publicKey": "0100000000000000000000000000000000000000000000000000000000000001",
                    "type": 1, "name": "Alice"}],
      "channels": [{"name": "Public", "secret": "11111111111111111111111111111111"},
                   {"name": "", "secret": "00000000000000000000000000000000"}],
      "waitingMessages": [
        {"keyPrefix": "010000000000", "txtType": 0, "senderTimestamp": 1700000100, "text": "one"},
        {"keyPrefix": "010000000000", "txtType": 0, "senderTimestamp": 1700000101, "text": "two"},
        {"channelIdx": 0, "senderTimestamp": 1700000102, "text": "Bob: three"}],
      "replies": {"7": "silent"},
      "pushes": [{"delayMs": 0, "frame": "90"}]
    })");
    // Flushes the buffered text; the radio process would otherwise read an empty or partial file.
    scenario.close();
    FakeRadioProcess radio;
    ASSERT_TRUE(radio.start(scenarioPath)) << radio.standardError().toStdString();

    // The port is known once the radio has started. The data folder lies inside the temporary one,
    // so each run begins without stored data.
    const ProbeRun run = runProbe({QStringLiteral("main"), QStringLiteral("127.0.0.1:%1").arg(radio.port()),
                                   QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data")),
                                   QStringLiteral("--stay-ms"), QStringLiteral("200")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    std::vector<std::string> steps;
    for (const json &step : linesWith(run, "step"))
        steps.push_back(step.get<std::string>());
    // The full sequence is compared, so a step that is added, dropped or moved fails here.
    EXPECT_EQ(steps, std::vector<std::string>({"getDeviceInfo", "getSelfInfo", "setCurrentSelfInfo", "clearFloodScope",
                                               "getBatteryAndStorage", "setDeviceTime", "syncContacts", "syncChannels",
                                               "syncMessages"}));
    std::vector<std::string> subtitles;
    for (const json &subtitle : linesWith(run, "subtitle"))
        subtitles.push_back(subtitle.get<std::string>());
    ASSERT_FALSE(subtitles.empty());
    EXPECT_EQ(subtitles.front(), "Connecting...");
    // Only its presence is checked: other subtitles may come before or after it.
    EXPECT_NE(std::find(subtitles.begin(), subtitles.end(), "Syncing Messages..."), subtitles.end());
    // The 60% is worked out from the scenario's 3720 mV, and the name is the one the radio
    // reports.
    EXPECT_EQ(subtitles.back(), "60% \u2022 Base Camp");
    EXPECT_EQ(linesWith(run, "title").back(), "Trellune - Base Camp");
    // The first-run setup of the radio, with its key as the application opens it.
    const std::vector<json> opened = linesWith(run, "navigate");
    ASSERT_FALSE(opened.empty()) << run.rawLines.join('\n').toStdString();
    EXPECT_EQ(opened.front(),
              json({{"screen", "SetupScreen"},
                    {"publicKey", "c0ffee0000000000000000000000000000000000000000000000000000000042"}}));

    // One summary of the three messages.
    const std::vector<json> notifications = linesWith(run, "notification");
    ASSERT_EQ(notifications.size(), 1u) << run.rawLines.join('\n').toStdString();
    EXPECT_EQ(notifications[0]["id"], 101);
    EXPECT_EQ(notifications[0]["title"], "3 New Messages");
    EXPECT_EQ(notifications[0]["payload"]["type"], "new_messages");
    // Two chats, one with Alice and one for the Public channel; the empty channel slot is not
    // counted.
    EXPECT_EQ(run.rawLines.last(), R"({"lists":{"chats":2,"contacts":1,"channels":1}})");

    // The program reported the frames: its timed push (before any listener,
    // so without effect) and the first command.
    EXPECT_TRUE(radio.reported({{"sent", "90"}}));
    EXPECT_TRUE(radio.reported({{"received", "1603"}}));
}

TEST(ProbeMain, BadUsage) {
    for (const QStringList &args :
         {QStringList{QStringLiteral("main")}, QStringList{QStringLiteral("main"), QStringLiteral("127.0.0.1:1")},
          QStringList{QStringLiteral("main"), QStringLiteral("nowhere"), QStringLiteral("--data-dir"),
                      QStringLiteral("/tmp")},
          QStringList{QStringLiteral("main"), QStringLiteral("127.0.0.1:1"), QStringLiteral("--data-dir"),
                      QStringLiteral("/tmp"), QStringLiteral("--stay-ms"), QStringLiteral("x")}}) {
        // In turn: no address, no data folder, an address without a port, and a stay that isn't a
        // number. No radio runs here, since the arguments are refused first.
        EXPECT_EQ(runProbe(args).exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
