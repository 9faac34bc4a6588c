/*
 * Sends a direct message through the probe to a fake radio living in the test process, and checks
 * the frames, waits, stored rows and dialogs it prints. The fixture gives the radio one contact
 * and starts it; send then runs the probe, and runProbe keeps the event loop turning so that the
 * radio can answer. The helpers filter the printed lines by key, keeping their order, so each test
 * can check one kind of event on its own.
 */
#include "probe_runner.h"

#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {
class ProbeDmSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        contact = FakeRadioFrames::numberedContact(1);
        contact.name = QStringLiteral("Bo");
        contact.outPathLen = 0;
        radio.state().contacts = {contact};
        // With no time-out suggested by the radio, the wait printed by the probe consists of just
        // the fixed second and the extra of up to seven, which gives the 1000 to 8000 ms checked
        // below.
        radio.state().suggestedTimeoutMs = 0;
        ASSERT_TRUE(radio.start());
    }

    ProbeRun send(const QString &text) {
        ProbeRun run = runProbe({QStringLiteral("dm-send"), radio.address(), QStringLiteral("--data-dir"),
                                 folder.path(), QString::fromLatin1(contact.publicKey.toHex()), text});
        // Holds for a refused message too: the outcome is in the last line, not in the exit code.
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return run;
    }

    // The lines that carry `key`, in order.
    static std::vector<json> linesWith(const ProbeRun &run, const char *key) {
        std::vector<json> found;
        for (const auto &line : run.lines)
            if (line.contains(key)) found.push_back(line[key]);
        return found;
    }
    // The text frames written (command 2).
    static std::vector<std::string> textFrames(const ProbeRun &run) {
        std::vector<std::string> found;
        for (const json &frame : linesWith(run, "frame"))
            if (frame.get<std::string>().substr(0, 2) == "02") found.push_back(frame.get<std::string>());
        return found;
    }

    QTemporaryDir folder;
    FakeRadio radio;
    FakeRadioContact contact;
};
} // namespace

// A radio that confirms: one direct transmission, one wait of the time-out
// + 1 s + at most 7 s, the row stored "sending" and then "delivered".
TEST_F(ProbeDmSend, AConfirmedSendPrintsOneTextFrameItsWaitAndDelivered) {
    radio.state().confirmSends = true;
    const ProbeRun run = send(QStringLiteral("hello"));
    const std::vector<std::string> texts = textFrames(run);
    ASSERT_EQ(texts.size(), 1u) << run.standardError.toStdString();
    EXPECT_EQ(texts[0].substr(0, 6), "020000");
    // Offsets count hex digits, two per byte. The key prefix starts at byte 7, after the three
    // bytes checked above and four that are left unchecked; its six bytes end at 13, where the
    // text begins.
    EXPECT_EQ(texts[0].substr(14, 12), contact.publicKey.left(6).toHex().toStdString());
    EXPECT_EQ(texts[0].substr(26), QByteArray("hello").toHex().toStdString());
    const std::vector<json> waits = linesWith(run, "wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_GE(waits[0].get<int>(), 1000);
    EXPECT_LE(waits[0].get<int>(), 8000);
    const std::vector<json> rows = linesWith(run, "row");
    ASSERT_FALSE(rows.empty());
    // The same message prints a row at each change, so the first shows the state when stored and
    // the last the final one.
    EXPECT_EQ(rows.front()["status"], "sending");
    EXPECT_EQ(rows.front()["text_"], "hello");
    EXPECT_EQ(rows.front()["maxAttempts"], 8);
    EXPECT_EQ(rows.back()["status"], "delivered");
    EXPECT_TRUE(linesWith(run, "dialog").empty());
    EXPECT_EQ(run.lines.back(), json({{"result", "delivered"}}));
}

// 151 one-byte letters are one over the limit of 150. The refusal comes before any row is written,
// so no failed message stays behind.
TEST_F(ProbeDmSend, ATextOverTheBudgetIsShownAndNeitherSentNorStored) {
    const ProbeRun run = send(QString(151, QLatin1Char('a')));
    EXPECT_TRUE(textFrames(run).empty());
    EXPECT_TRUE(linesWith(run, "row").empty());
    const std::vector<json> dialogs = linesWith(run, "dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(
        dialogs[0],
        json({{"kind", "error"}, {"title", "Failed to send message!"}, {"message", "Message too long. 151/150"}}));
    EXPECT_EQ(run.lines.back(), json({{"result", "notSent"}}));
}
