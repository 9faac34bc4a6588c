/*
 * Checks the channel-send command against a fake radio by reading the JSON lines that the probe
 * prints. A test may first set the replies the radio gives, then calls send, which runs the probe
 * once, and picks apart the returned lines: frames, stored row, dialog and result. The fixture
 * gives the radio two channels, so slot 1 is #hikes. Replies have to be set before send, since the
 * run is over when it returns.
 */
#include "probe_runner.h"

#include "database/rows/transport_key_util.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {
class ProbeChannelSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(radio.start());
        radio.state().channels = {{QStringLiteral("Public"), QByteArray(16, '\x01')},
                                  {QStringLiteral("#hikes"), QByteArray(16, '\x02')}};
    }

    // Sends "hello" to slot 1, with the extra arguments put last. The exit code must be 0 even
    // where the radio refuses: such failures are told in the printed lines, so the tests look
    // there.
    ProbeRun send(QStringList extra = {}) {
        QStringList args{QStringLiteral("channel-send"),
                         radio.address(),
                         QStringLiteral("--data-dir"),
                         folder.path(),
                         QStringLiteral("1"),
                         QStringLiteral("hello")};
        args += extra;
        ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return run;
    }

    // Keeps the printed order, which is how the tests tell the scope frame before the text from
    // the one after it.
    static std::vector<std::string> frames(const ProbeRun &run) {
        std::vector<std::string> found;
        for (const auto &line : run.lines)
            if (line.contains("frame")) found.push_back(line["frame"].get<std::string>());
        return found;
    }

    QTemporaryDir folder;
    FakeRadio radio;
};
} // namespace

// The region's scope, the text for slot 1, then the scope clear; the stored
// row, and the result last.
TEST_F(ProbeChannelSend, AScopedSendPrintsItsFramesInOrderAndTheStoredRow) {
    const ProbeRun run = send({QStringLiteral("--region"), QStringLiteral("#alps")});
    const std::string key = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#alps")).toHex().toStdString();
    const std::vector<std::string> sent = frames(run);
    ASSERT_EQ(sent.size(), 3u) << run.standardError.toStdString();
    // 3600 followed by the key sets the scope; the same bytes with no key clear it.
    EXPECT_EQ(sent[0], "3600" + key);
    EXPECT_EQ(sent[1].substr(0, 6), "030001");
    // Five bytes of text are ten hexadecimal digits, so the frame must end in 68656c6c6f. What
    // lies between the first three bytes and the text is not checked.
    EXPECT_EQ(sent[1].substr(sent[1].size() - 10), QByteArray("hello").toHex().toStdString());
    EXPECT_EQ(sent[2], "3600");
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), json({{"result", nullptr}}));
    const auto stored =
        std::find_if(run.lines.begin(), run.lines.end(), [](const json &l) { return l.contains("stored"); });
    ASSERT_NE(stored, run.lines.end());
    ASSERT_TRUE((*stored)["stored"].contains("text_")) << stored->dump();
    EXPECT_EQ((*stored)["stored"]["text_"], "hello");
    EXPECT_EQ((*stored)["stored"]["txtType"], 0);
    // No scope is stored with an own message; absent fields are left out.
    EXPECT_FALSE((*stored)["stored"].contains("regionScopeName"));
    EXPECT_EQ((*stored)["stored"]["from"], radio.state().publicKey.toHex().toStdString());
}

TEST_F(ProbeChannelSend, ARefusedTextShowsTheErrorStoresNothingAndStillClearsTheScope) {
    // The text frame begins with 03, the code given here, so the send fails in its middle step and
    // not at the scope.
    radio.setReplies(3, {FakeRadioFrames::error(6)});
    const ProbeRun run = send();
    const std::vector<std::string> sent = frames(run);
    // With no region the send opens with a bare 3600 too, so there are still three frames.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "3600");
    EXPECT_EQ(sent.back(), "3600");
    const json dialog = {{"dialog", {{"kind", "error"}, {"title", "Failed to send message!"}, {"message", "error"}}}};
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), dialog), run.lines.end());
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(), [](const json &l) { return l.contains("stored"); }), 0);
}

TEST_F(ProbeChannelSend, ARadioThatCannotBeIdentifiedPrintsTheError) {
    // With code 22 refused the run ends early: one error line, with no frame or result line beside
    // it.
    radio.setReplies(22, {FakeRadioFrames::error(6)});
    const ProbeRun run = send();
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].contains("error"));
}
