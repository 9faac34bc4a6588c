/*
 * Checks the decode command, which takes received frames as hexadecimal arguments and prints a log
 * line for a frame, then the event it raises with its record, if any. One test feeds hand-picked
 * and shortened frames and compares the whole output. Another sends the sample frames both through
 * the probe and through a connection in this process, and requires the two to agree. The last
 * covers arguments that are refused.
 */
#include "connection/detached_connection.h"
#include "connection/sample_frames.h"
#include "io/buffer_reader.h"
#include "packets/record_json.h"
#include "probe_runner.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {
// The log line comes before any parsing and gives the frame's first byte in decimal and its full
// length, so it is expected even for frames that then fail.
json receivedLog(int code, int length) {
    return {{"log", "[Connection] onFrameReceived: responseCode=" + std::to_string(code) +
                        ", length=" + std::to_string(length)}};
}

QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }
} // namespace

TEST(ProbeDecode, PrintsLogLinesAndEventsInOrder) {
    // These two are kept whole here because they are cut short below: 49 bytes of the channel and
    // 120 of the contact.
    const QByteArray channelInfo = sampleFrame("channelInfo").frame;
    const QByteArray contact = sampleFrame("contact").frame;
    // The empty argument stands for an empty frame and prints nothing, not even a log line: the
    // output goes straight from the shortened self information to code 131.
    const ProbeRun run =
        runProbe({QStringLiteral("decode"), QStringLiteral("0a"), QStringLiteral("0109"), QStringLiteral("01"),
                  hex(sampleFrame("contactMsgRecvV3").frame), hex(channelInfo.left(49)), QStringLiteral("84"),
                  QStringLiteral("1d"), hex(contact.left(120)), hex(sampleFrame("selfInfo").frame.left(36)),
                  QStringLiteral(""), QStringLiteral("83")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The contact stops at 120 bytes while its name needs 32 from position 100, that is 132, so a
    // failure is logged and no event follows. Code 16 raises event 7, which shows that the event
    // number need not be the response code.
    const std::vector<json> expected = {
        receivedLog(10, 1),
        {{"event", 10}},
        receivedLog(1, 2),
        {{"event", 1}, {"record", {{"errorCode", 9}, {"text", "Unknown Error: 9"}}}},
        receivedLog(1, 1),
        {{"event", 1}, {"record", {{"text", "Unknown Error"}}}},
        receivedLog(16, 21),
        {{"event", 7},
         {"record",
          {{"pubKeyPrefix", "c0c1c2c3c4c5"},
           {"pathLen", 2},
           {"txtType", 0},
           {"senderTimestamp", 1700000500},
           {"text", "hello"},
           {"snr", -3.0}}}},
        // A channel whose secret is one byte short: nothing but the log line.
        receivedLog(18, 49),
        receivedLog(132, 1),
        {{"log", "[Connection] unhandled frame: 132"}},
        receivedLog(29, 1),
        {{"event", 29}},
        receivedLog(3, 120),
        {{"log", "[Connection] failed to parse advName: read of 32 bytes at position 100 of a 120-byte frame"}},
        // Self information that ends after the public key.
        receivedLog(5, 36),
        receivedLog(131, 1),
        {{"event", 131}},
    };
    // Turning both vectors into JSON arrays compares number and order of the lines as well as
    // their content.
    EXPECT_EQ(json(run.lines), json(expected));
}

TEST(ProbeDecode, PrintsTheRecordOfEveryCodeFieldForField) {
    QStringList args{QStringLiteral("decode")};
    for (const auto &sample : sampleFrames())
        args << hex(sample.frame);
    const ProbeRun run = runProbe(args);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Each sample must give exactly two lines, the log at 2 * i and the event at 2 * i + 1; the
    // indexing below rests on this.
    ASSERT_EQ(run.lines.size(), 2 * sampleFrames().size());

    // The same frames through the dispatcher in this process.
    DetachedConnection connection;
    std::vector<std::any> records;
    for (const auto &sample : sampleFrames()) {
        // The listener has to be in place before its frame goes in, and events are processed
        // before the next sample, so that records[i] belongs to sample i. The size check after the
        // loop catches a sample that raised nothing.
        connection.once(sample.key, [&records](const std::any &argument) { records.push_back(argument); });
        connection.onFrameReceived(sample.frame);
        testing_support::processEvents();
    }
    ASSERT_EQ(records.size(), sampleFrames().size());
    for (std::size_t i = 0; i < sampleFrames().size(); ++i) {
        const auto &sample = sampleFrames()[i];
        SCOPED_TRACE(sample.name);
        // The cast matters where char is signed: a first byte of 0x84 would otherwise be logged as
        // -124 and not 132.
        EXPECT_EQ(run.lines[2 * i], receivedLog(uint8_t(sample.frame[0]), int(sample.frame.size())));
        json event = {{"event", sample.key}};
        // An argument that has no JSON form leaves the event without a record member, as the probe
        // does.
        if (auto record = RecordJson::fromEventArgument(records[i])) event["record"] = *record;
        EXPECT_EQ(run.lines[2 * i + 1], event);
        // Checked against the sample's own type as well, since the probe and this process could
        // agree on leaving out a record that should be there.
        EXPECT_EQ(run.lines[2 * i + 1].contains("record"), sample.recordType != nullptr);
    }
    // Spot checks of the printed form: hexadecimal bytes, optional fields left out.
    auto recordOf = [&](const std::string &name) -> const json & {
        // The distance between the two addresses is the sample's index. This needs sampleFrame to
        // return a reference into the sampleFrames container; a copy would make the subtraction
        // meaningless.
        const auto index = &sampleFrame(name) - sampleFrames().data();
        return run.lines[2 * index + 1].at("record");
    };
    const json &deviceInfo = recordOf("deviceInfo");
    EXPECT_EQ(deviceInfo.at("maxContacts"), 350);
    EXPECT_EQ(deviceInfo.at("firmwareVersion"), "v1.9.0");
    EXPECT_EQ(recordOf("advert").at("publicKey"), hex(countingBytes(32, 0x10)).toStdString());
    EXPECT_FALSE(recordOf("contactMsgRecv").contains("snr"));
}

TEST(ProbeDecode, BadUsageExitsWithTwo) {
    // "xyz" is not hexadecimal and "abc" has an odd number of digits. The second case puts a good
    // frame first and still expects no output, so the arguments must all be checked before the
    // first is decoded.
    for (const QStringList &args : {QStringList{QStringLiteral("decode")},
                                    QStringList{QStringLiteral("decode"), QStringLiteral("0a"), QStringLiteral("xyz")},
                                    QStringList{QStringLiteral("decode"), QStringLiteral("abc")}}) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.lines.empty());
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("usage: trellune-probe decode HEX...")))
            << run.standardError.toStdString();
    }
}
