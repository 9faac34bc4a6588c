/*
 * Runs the probe's settings command against an in-process fake radio and checks the JSON lines it
 * prints: the form, the frames of a save and the dialogs shown. The fixture prepares the radio's
 * state, runs the command and picks lines by their member name. Runs within a test share the
 * radio, so a saved value is still there for the next run. Refused and restricted saves also end
 * with exit code 0; their outcome is read from the dialog lines.
 */
#include "probe_runner.h"

#include "support/fake_radio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {
class ProbeSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(radio.start());
        // These values must be in place before the first probe run, as the form is loaded from the
        // radio: 62500 Hz is expected as bandwidth 62.5, and path hash mode 1 as 1.
        radio.state().firmwareProtocolVersion = 10;
        radio.state().radioBandwidthHz = 62500;
        radio.state().pathHashMode = 1;
    }

    ProbeRun settings(QStringList extra = {}) {
        QStringList args{QStringLiteral("settings"), radio.address(), QStringLiteral("--data-dir"), folder.path()};
        args += extra;
        ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return run;
    }

    // Returns the member's values in printed order, so the tests can rely on first and last. Lines
    // without the member are skipped, and the result is empty when none has it.
    static std::vector<json> linesWith(const ProbeRun &run, const char *member) {
        std::vector<json> found;
        for (const auto &line : run.lines)
            if (line.contains(member)) found.push_back(line[member]);
        return found;
    }

    QTemporaryDir folder;
    FakeRadio radio;
};
} // namespace

TEST_F(ProbeSettings, PrintsTheLoadedForm) {
    const ProbeRun run = settings();
    const std::vector<json> forms = linesWith(run, "form");
    ASSERT_EQ(forms.size(), 1u) << run.standardError.toStdString();
    const json expected = {
        {"name", "Fake Radio"},
        {"latitude", "0.0"},
        {"longitude", "0.0"},
        {"preset", "Custom"},
        {"frequency", "869.525"},
        {"bandwidth", 62.5},
        {"spreadingFactor", 11},
        {"codingRate", 5},
        {"txPower", "22"},
        {"clientRepeat", false},
        {"advertLocationPolicy", 0},
        {"pathHashMode", 1},
        {"defaultScope", ""},
        {"rows",
         {{"advertLocationPolicy", true}, {"clientRepeat", true}, {"pathHashMode", true}, {"defaultScope", false}}},
    };
    // The key is taken out of a copy and compared with the radio's own below. The rest is compared
    // as a whole, so an added or missing form field fails the test.
    json form = forms.front();
    form.erase("publicKey");
    EXPECT_EQ(form, expected);
    EXPECT_EQ(forms.front()["publicKey"], radio.state().publicKey.toHex().toStdString());
}

// The fields given, the save's frames in order, its message, the form again.
TEST_F(ProbeSettings, SavesTheFieldsGivenAndPrintsWhatHappened) {
    const ProbeRun run = settings({QStringLiteral("--save"), QStringLiteral("name=Base"), QStringLiteral("txPower=23"),
                                   QStringLiteral("pathHashMode=2")});
    const std::vector<json> frames = linesWith(run, "frame");
    ASSERT_GE(frames.size(), 6u) << run.standardError.toStdString();
    // 08 is followed by the name in ASCII: 42 61 73 65 is "Base".
    EXPECT_EQ(frames.front(), "0842617365");
    // Transmit power 23 is 0x17. The frame may stand anywhere in the save, so only its presence is
    // checked.
    EXPECT_NE(std::find(frames.begin(), frames.end(), json("0c17")), frames.end());
    // The form is read again last.
    EXPECT_EQ(frames.back().get<std::string>().substr(0, 2), "01");
    const std::vector<json> dialogs = linesWith(run, "dialog");
    EXPECT_EQ(dialogs,
              std::vector<json>({{{"kind", "success"}, {"title", "Success"}, {"message", "Settings Saved!"}}}));
    const std::vector<json> forms = linesWith(run, "form");
    // One form from before the save and one from after it.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms.back()["name"], "Base");
    EXPECT_EQ(forms.back()["txPower"], "23");
    EXPECT_EQ(forms.back()["pathHashMode"], 2);
    EXPECT_EQ(radio.state().name, QStringLiteral("Base"));

    // Client repeat at a frequency outside every allowed range: the ranges are
    // asked for, then the save ends on its restriction dialog, which is printed.
    radio.state().allowedRepeatRanges = {{869400, 869500}};
    const ProbeRun restricted = settings({QStringLiteral("--save"), QStringLiteral("clientRepeat=true")});
    // The one frame is the query for the ranges, so no setting was written.
    EXPECT_EQ(linesWith(restricted, "frame"), std::vector<json>{json("3c")});
    EXPECT_EQ(linesWith(restricted, "dialog"),
              std::vector<json>({{{"kind", "infoDialog"},
                                  {"title", "Repeat Mode Restricted"},
                                  {"message", "The frequency you have selected is not allowed when repeat mode is "
                                              "enabled.\n\nPlease disable repeat mode, or switch to a frequency "
                                              "allowed below:\n\n869.4MHz - 869.5MHz"}}}));
    EXPECT_EQ(linesWith(restricted, "form").size(), 2u);

    // A refused form: its message, nothing sent.
    const ProbeRun refused = settings({QStringLiteral("--save"), QStringLiteral("txPower=300")});
    EXPECT_TRUE(linesWith(refused, "frame").empty());
    EXPECT_EQ(
        linesWith(refused, "dialog"),
        std::vector<json>(
            {{{"kind", "error"}, {"title", "Error"}, {"message", "Transmit Power: Must be between -128 and 127."}}}));
}
