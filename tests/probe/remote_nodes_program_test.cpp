/*
 * Starts a fake radio process on a scenario file and checks what the probe prints when it queries
 * the remote nodes behind it. Each request is a separate probe run over TCP, built by the
 * fixture's helper, which hands back the last printed line as JSON. The tests compare that line
 * with values fixed by the scenario, so a change there must be matched here. A node that does not
 * answer shows up as an error line with the text "timeout", not as a failing exit code.
 */
#include "probe_runner.h"
#include "support/fake_radio_process.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {

const QString kRepeater = QStringLiteral("983a59215264e1128df554b1144ce29a6e65aec7ae813fc7d73710bccff363ac");
const QString kSensor = QStringLiteral("7cabc2b8b231009af0ddd3df179877dc95fa1f5cc4de9d6630ffbf43f055cc86");
const QString kChat = QStringLiteral("3bc51062973c458d5a6f2d8d64a023246354ad7e064b1e4e009ec8a0699a3043");

// The sample scenario of remote nodes, as a person trying the remote screens
// runs it, answering the probe's requests to its nodes.
class RemoteNodesProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(radio.start(QStringLiteral(TRELLUNE_SCENARIO_DIR "/remote-nodes.json")))
            << radio.standardError().toStdString();
    }

    json ask(QStringList operationAndArgs) {
        operationAndArgs.prepend(data.path());
        operationAndArgs.prepend(QStringLiteral("--data-dir"));
        operationAndArgs.prepend(QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        operationAndArgs.prepend(QStringLiteral("tcp"));
        const ProbeRun run = runProbe(operationAndArgs);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        return run.lines.empty() ? json() : run.lines.back();
    }

    // One directory serves every run of a test, and each test gets a fresh one. Being declared
    // before the radio, it is removed after the radio object is destroyed.
    QTemporaryDir data;
    FakeRadioProcess radio;
};

TEST_F(RemoteNodesProgram, AnswersLoginsByPasswordAndLeavesOthersUnanswered) {
    const struct {
        const char *password;
        json expected;
    } cases[] = {
        {"hilltop-admin", json({{"isAdmin", 1}, {"firmwareVerLevel", 2}, {"aclPermissions", 3}})},
        {"hello", json({{"isAdmin", 0}, {"firmwareVerLevel", 2}, {"aclPermissions", 3}})},
        {"wrong", json({{"error", "timeout"}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        const json answer = ask({QStringLiteral("login"), kRepeater, QString::fromUtf8(c.password)});
        // An error line must match as a whole, while a successful login is compared only in the
        // fields listed, so further result fields do not break the test.
        if (c.expected.contains("error")) {
            EXPECT_EQ(answer, c.expected);
            continue;
        }
        ASSERT_TRUE(answer.contains("result")) << answer.dump();
        for (const auto &[field, value] : c.expected.items())
            EXPECT_EQ(answer["result"][field], value) << field;
        // Results name a node by the first 12 hex digits of its key, which is 6 bytes.
        EXPECT_EQ(answer["result"]["pubKeyPrefix"], kRepeater.left(12).toStdString());
    }
    // The chat contact answers telemetry only.
    EXPECT_EQ(ask({QStringLiteral("login"), kChat, QStringLiteral("x")}), json({{"error", "timeout"}}));
}

TEST_F(RemoteNodesProgram, AnswersStatusNeighboursAccessListAndTelemetry) {
    const json status = ask({QStringLiteral("getRepeaterStatus"), kRepeater});
    ASSERT_TRUE(status.contains("result")) << status.dump();
    EXPECT_EQ(status["result"]["batteryMilliVolts"], 3950);

    // Pairs of offset and expected item count: 10 + 10 + 3 gives the total of 23, so the last page
    // is a short one.
    const std::pair<int, int> pages[] = {{0, 10}, {10, 10}, {20, 3}};
    for (const auto &[offset, count] : pages) {
        const json page =
            ask({QStringLiteral("getNeighbours"), kRepeater, QString::number(offset), QStringLiteral("0")});
        ASSERT_TRUE(page.contains("result")) << page.dump();
        EXPECT_EQ(page["result"]["totalCount"], 23);
        EXPECT_EQ(page["result"]["items"].size(), size_t(count)) << offset;
    }
    // Newest first: the first page starts with the neighbour heard last.
    const json newest = ask({QStringLiteral("getNeighbours"), kRepeater, QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(newest["result"]["items"][0]["heardSecondsAgo"], 420);

    // The empty slots are no entries.
    const json access = ask({QStringLiteral("getAccessList"), kRepeater});
    ASSERT_TRUE(access.contains("result")) << access.dump();
    ASSERT_EQ(access["result"]["items"].size(), 3u);
    EXPECT_EQ(access["result"]["items"][0]["pubKeyPrefix"], kChat.left(12).toStdString());

    const json sensor = ask({QStringLiteral("getTelemetry"), kSensor});
    ASSERT_TRUE(sensor.contains("result")) << sensor.dump();
    EXPECT_EQ(sensor["result"]["pubKeyPrefix"], kSensor.left(12).toStdString());
    EXPECT_FALSE(sensor["result"]["lppSensorData"].get<std::string>().empty());
    // A node told to stay silent on a kind times out.
    EXPECT_EQ(ask({QStringLiteral("getRepeaterStatus"), kChat}), json({{"error", "timeout"}}));
}

} // namespace
