// Requests answered by remote nodes: the bytes each puts on the wire, the
// timer that starts only with the sent response, the answer taken only from
// its own node or tag, and the decoding of that answer.

#include "radio_link_fixture.h"

#include "exceptions/request_failure.h"
#include "io/buffer_reader.h"
#include "support/fake_radio_frames.h"
#include "support/log_capture.h"
#include "utils/hex_util.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// Eight distinct bytes and 24 zero bytes make a full 32-byte key. The two nodes already differ in
// the six-byte prefix by which pushes name their sender.
const QByteArray kNode = hex(QStringLiteral("a1a2a3a4a5a6a7a8") + QString(48, QLatin1Char('0')));
const QByteArray kOtherNode = hex(QStringLiteral("b1b2b3b4b5b6b7b8") + QString(48, QLatin1Char('0')));
// The fake radio hands this tag out in its sent responses, and a node's binary answer has to
// repeat it. `kTag + 1` serves as the tag of some other request.
constexpr uint32_t kTag = 0x0badf00d;

// Status bytes of `size` bytes: the common fields count 1, 2, 3 ... byte by byte.
QByteArray statusBytes(int size) {
    // Byte i holds i + 1, so a decoded value shows where it was read: a little-endian 16-bit field
    // at offset 4 holds bytes 05 06 and reads 0x0605.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i + 1);
    return bytes;
}

// The helpers play both the radio and the remote node behind it, so a test states just what the
// node answers.
class RemoteRequests : public RadioLinkTest {
protected:
    // The radio reports the command sent with `tag` and then hands on the
    // answers `answer` gives for the command frame.
    void answerAsNode(int commandCode, std::function<QList<QByteArray>(const QByteArray &frame)> answer,
                      uint32_t tag = kTag, uint32_t suggestedTimeoutMs = 1000) {
        // The captures are copies because the handler is stored and runs long after this call has
        // returned. The sent response goes first: a binary request learns its tag from it and
        // skips answers that come earlier.
        radio.setHandler(commandCode, [this, answer, tag, suggestedTimeoutMs](const QByteArray &frame) {
            radio.send(FakeRadioFrames::sent(0, tag, suggestedTimeoutMs));
            radio.send(answer(frame));
        });
    }
    // The same tag goes into the sent response, by default, and into the answer, so the request
    // accepts the data as its own.
    void answerBinary(int commandCode, QByteArray data) {
        answerAsNode(commandCode,
                     [data](const QByteArray &) { return QList{FakeRadioFrames::binaryResponse(kTag, data)}; });
    }
    // There must be at least one received frame; an empty list has no last element.
    QByteArray lastFrame() const { return radio.receivedFrames().last(); }
};

// ---- Bytes on the wire ----

struct WireCase {
    // The name also becomes part of the test's name, so it has to be unique and made of letters,
    // digits and underscores.
    const char *name;
    // The connection is a parameter because the table is built before any fixture, and so any
    // connection, exists.
    std::function<QCoro::Task<void>(Connection &)> call;
    // The frame, with zeros for the random u32 at `randomAt`, if any.
    QByteArray expected;
    // The default -1 means that the frame has no random bytes and is compared as it is.
    int randomAt = -1;
};

class RemoteFrames : public RemoteRequests, public ::testing::WithParamInterface<WireCase> {};

// Answers are installed for all the commands of the table, then a single operation runs. It has to
// be answered to finish, but what it returns is dropped.
TEST_P(RemoteFrames, PutTheCommandBytesOnTheWire) {
    const WireCase &c = GetParam();
    // Every command is answered: the node's answer carries whatever tag or
    // key prefix the command asked with.
    answerAsNode(26, [](const QByteArray &f) { return QList{FakeRadioFrames::loginSuccess(f.mid(1, 6))}; });
    answerAsNode(
        27, [](const QByteArray &f) { return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), statusBytes(56))}; });
    // Command 39 has two forms. With a node's key it is longer than four bytes and gets a sent
    // response before the push. The four-byte form asks the radio about itself, so the push comes
    // straight away and carries the radio's own key.
    radio.setHandler(39, [this](const QByteArray &f) {
        const QByteArray key = f.size() > 4 ? f.mid(4, 6) : radio.state().publicKey.left(6);
        if (f.size() > 4) radio.send(FakeRadioFrames::sent(0, kTag, 1000));
        radio.send(FakeRadioFrames::telemetryResponse(key, hex(QStringLiteral("0167 00fa"))));
    });
    // One answer serves all requests of command 50. As owner info it reads as version "1.0", name
    // "n" and an empty text. As a neighbour page its third and fourth bytes give a count of
    // 0x0a30, far more than the data holds; a failure of that kind is what the catch below lets
    // pass.
    answerAsNode(
        50, [](const QByteArray &) { return QList{FakeRadioFrames::binaryResponse(kTag, QByteArray("1.0\nn\n"))}; });
    // The length is given because the data starts with zero bytes, at which a plain string would
    // end. The text begins after those four bytes.
    answerAsNode(57, [](const QByteArray &) {
        return QList{FakeRadioFrames::binaryResponse(kTag, QByteArray("\0\0\0\0n\n", 6))};
    });
    // A trace is matched by the tag the connection itself drew and wrote after the command byte,
    // so the answer has to copy it from the frame. The tag in the sent response does not decide
    // here.
    answerAsNode(36, [](const QByteArray &f) {
        return QList{FakeRadioFrames::traceData(BufferReader(f.mid(1, 4)).readUInt32LE(), {}, {}, 0)};
    });
    radio.setReplies(55, {FakeRadioFrames::ok()});

    // Only the bytes count here; decoding has tests of its own below.
    try {
        await(c.call(*connection));
    } catch (const RangeError &) {
    }
    // One operation must put exactly one command on the wire, so a retry or an extra query would
    // show up here.
    ASSERT_EQ(radio.receivedFrames().size(), 1);
    QByteArray frame = lastFrame();
    // Random bytes cannot be predicted, so they are overwritten with zeros before the comparison.
    // The size check keeps a frame that is too short as it is, so that the mismatch shows.
    if (c.randomAt >= 0 && frame.size() >= c.randomAt + 4) frame.replace(c.randomAt, 4, QByteArray(4, '\0'));
    EXPECT_EQ(frame.toHex(), c.expected.toHex());
}

// Numbers go out low byte first, so the neighbour offset 260, 0x0104, appears as 04 01. The
// discovery types form a bit mask: 2 and 4 set bits 0x04 and 0x10, which gives 0x14, while 70 has
// no bit in the one-byte mask and is left out. The random bytes of the access list start at 36,
// after the command, 32 key bytes and three more; those of the neighbour request start at 40,
// after seven.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, RemoteFrames,
    ::testing::Values(
        WireCase{"loginWithoutPassword", [](Connection &c) { return ignoreResult(c.login(kNode, {})); },
                 hex(QStringLiteral("1a")) + kNode},
        WireCase{"login", [](Connection &c) { return ignoreResult(c.login(kNode, QStringLiteral("pässword"))); },
                 hex(QStringLiteral("1a")) + kNode + QStringLiteral("pässword").toUtf8()},
        WireCase{"getStatus", [](Connection &c) { return ignoreResult(c.getStatus(kNode)); },
                 hex(QStringLiteral("1b")) + kNode},
        WireCase{"getTelemetry", [](Connection &c) { return ignoreResult(c.getTelemetry(kNode)); },
                 hex(QStringLiteral("27 000000")) + kNode},
        WireCase{"getSelfTelemetry",
                 [](Connection &c) { return ignoreResult(c.getSelfTelemetry(FakeRadioState().publicKey)); },
                 hex(QStringLiteral("27 000000"))},
        WireCase{"sendBinaryRequest",
                 [](Connection &c) { return ignoreResult(c.sendBinaryRequest(kNode, hex(QStringLiteral("0102")))); },
                 hex(QStringLiteral("32")) + kNode + hex(QStringLiteral("0102"))},
        WireCase{"sendAnonRequest",
                 [](Connection &c) { return ignoreResult(c.sendAnonRequest(kNode, hex(QStringLiteral("0304")))); },
                 hex(QStringLiteral("39")) + kNode + hex(QStringLiteral("0304"))},
        WireCase{"getAccessList", [](Connection &c) { return ignoreResult(c.getAccessList(kNode)); },
                 hex(QStringLiteral("32")) + kNode + hex(QStringLiteral("05 00 00 00000000")), 36},
        WireCase{"getNeighbours", [](Connection &c) { return ignoreResult(c.getNeighbours(kNode, 260, 2)); },
                 hex(QStringLiteral("32")) + kNode + hex(QStringLiteral("06 00 0a 0401 02 04 00000000")), 40},
        WireCase{"getOwnerInfo", [](Connection &c) { return ignoreResult(c.getOwnerInfo(kNode)); },
                 hex(QStringLiteral("32")) + kNode + hex(QStringLiteral("07"))},
        WireCase{"getOwnerInfoAnon", [](Connection &c) { return ignoreResult(c.getOwnerInfoAnon(kNode)); },
                 hex(QStringLiteral("39")) + kNode + hex(QStringLiteral("02 00"))},
        WireCase{"getRepeaterRegionNames", [](Connection &c) { return ignoreResult(c.getRepeaterRegionNames(kNode)); },
                 hex(QStringLiteral("39")) + kNode + hex(QStringLiteral("01 00"))},
        // The tag is random; the u32 after it is zero, then the flags byte.
        WireCase{"tracePathOfFourByteHashes",
                 [](Connection &c) { return ignoreResult(c.tracePath(hex(QStringLiteral("aabbccdd")), 4)); },
                 hex(QStringLiteral("24 00000000 00000000 02 aabbccdd")), 1},
        WireCase{"sendControlData", [](Connection &c) { return c.sendControlData(hex(QStringLiteral("8102"))); },
                 hex(QStringLiteral("37 8102"))},
        WireCase{"sendNodeDiscoverRequest",
                 [](Connection &c) { return c.sendNodeDiscoverRequest({2, 4, 70}, 0x01020304); },
                 hex(QStringLiteral("37 80 14 04030201"))}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteRequests, TraceSendsTheFlagsOfItsHashSizeAfterTheTag) {
    // Sizes 1, 2, 4 and 8 give their power of two as flags, so 8 gives 3. Sizes that are no power
    // of two, such as 3, or too large, such as 16, fall back to 0.
    const std::vector<std::pair<int, char>> cases{{1, 0}, {2, 1}, {3, 0}, {4, 2}, {8, 3}, {16, 0}};
    answerAsNode(36, [](const QByteArray &f) {
        return QList{FakeRadioFrames::traceData(BufferReader(f.mid(1, 4)).readUInt32LE(), {}, {}, 0)};
    });
    for (const auto &[hashSize, flags] : cases) {
        SCOPED_TRACE(hashSize);
        await(connection->tracePath(hex(QStringLiteral("a1b2")), hashSize));
        const QByteArray frame = lastFrame();
        // Five bytes are skipped, the command and the random tag. The path goes out unchanged for
        // each size, even where two bytes are less than one hash.
        EXPECT_EQ(frame.mid(5).toHex(),
                  (hex(QStringLiteral("00000000")) + QByteArray(1, flags) + hex(QStringLiteral("a1b2"))).toHex());
    }
    // Each trace draws its own tag.
    const auto traces = radio.receivedFrames(36);
    EXPECT_NE(traces[0].mid(1, 4), traces[1].mid(1, 4));
}

TEST_F(RemoteRequests, NodeDiscoveryRefusesANegativeType) {
    // One negative type refuses the whole request although the other is valid, and no frame goes
    // out. A type that is too large is treated differently: it is just left out, as 70 is in the
    // table above.
    EXPECT_FALSE(failureOf(connection->sendNodeDiscoverRequest({1, -1}, 7)).empty());
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

// ---- Answers and their decoding ----

TEST_F(RemoteRequests, LoginStatusAndTelemetryCompleteWithTheirNodesAnswer) {
    // The last argument is the value that comes back as `isAdmin`. The answer names the node by
    // the six key bytes that follow the command byte.
    answerAsNode(26, [](const QByteArray &f) { return QList{FakeRadioFrames::loginSuccess(f.mid(1, 6), 1)}; });
    const LoginSuccessPush login = await(connection->login(kNode, QStringLiteral("secret")));
    EXPECT_EQ(login.isAdmin, 1);
    EXPECT_EQ(login.pubKeyPrefix, kNode.left(6));
    EXPECT_EQ(login.clockAtLogin, 1700000000u);

    // One byte is enough here because this operation returns the status data as it came; decoding
    // happens in the repeater and room variants.
    answerAsNode(27, [](const QByteArray &f) {
        return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), hex(QStringLiteral("ab")))};
    });
    EXPECT_EQ(await(connection->getStatus(kNode)).data, hex(QStringLiteral("ab")));

    // In this command three bytes stand between the command byte and the key, so the prefix starts
    // at 4 and not at 1.
    answerAsNode(39, [](const QByteArray &f) {
        return QList{FakeRadioFrames::telemetryResponse(f.mid(4, 6), hex(QStringLiteral("0167 00fa")))};
    });
    EXPECT_EQ(await(connection->getTelemetry(kNode)).lppSensorData, hex(QStringLiteral("0167 00fa")));
}

TEST_F(RemoteRequests, RepeaterStatusReadsTheOptionalFieldsOnlyWhenPresent) {
    struct Case {
        int size;
        std::optional<uint32_t> rxAirTime;
        std::optional<uint32_t> receiveErrors;
    };
    // The first 48 bytes are required. Each optional field takes four more, so the air time needs
    // 52 bytes and the error count 56. With 51 the three spare bytes are not read as part of a
    // number, and with 60 the surplus is ignored.
    for (const Case &c : {Case{48, std::nullopt, std::nullopt}, Case{51, std::nullopt, std::nullopt},
                          Case{52, 0x34333231u, std::nullopt}, Case{56, 0x34333231u, 0x38373635u},
                          Case{60, 0x34333231u, 0x38373635u}}) {
        SCOPED_TRACE(c.size);
        answerAsNode(27, [size = c.size](const QByteArray &f) {
            return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), statusBytes(size))};
        });
        const RepeaterStats stats = await(connection->getRepeaterStatus(kNode));
        // Each expected value follows from its offset. The last required field, the flood
        // duplicates, lies at 46 and 47, where the bytes 2f 30 read as 0x302f; the air time at 48
        // starts with 0x31.
        EXPECT_EQ(stats.batteryMilliVolts, 0x0201);
        EXPECT_EQ(stats.noiseFloor, 0x0605);
        EXPECT_EQ(stats.packetsReceived, 0x0c0b0a09u);
        EXPECT_EQ(stats.receivedDirect, 0x28272625u);
        EXPECT_EQ(stats.debugFlags, 0x2a29);
        EXPECT_EQ(stats.floodDuplicates, 0x302f);
        EXPECT_EQ(stats.rxAirTimeSeconds, c.rxAirTime);
        EXPECT_EQ(stats.receiveErrors, c.receiveErrors);
    }
    // Signed fields.
    QByteArray negative = statusBytes(48);
    // The bytes 8c ff are 0xff8c, which is -116 as a signed 16-bit number; read as unsigned it
    // would be 65420. In the same way f6 ff at offset 42 is -10, and it stays the raw number.
    negative.replace(4, 2, hex(QStringLiteral("8cff")));
    negative.replace(42, 2, hex(QStringLiteral("f6ff")));
    answerAsNode(
        27, [negative](const QByteArray &f) { return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), negative)}; });
    const RepeaterStats stats = await(connection->getRepeaterStatus(kNode));
    EXPECT_EQ(stats.noiseFloor, -116);
    EXPECT_EQ(stats.lastSnr, -10);
}

TEST_F(RemoteRequests, ShortStatusBytesFailWithoutAPartialRecord) {
    answerAsNode(
        27, [](const QByteArray &f) { return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), statusBytes(52))}; });
    // A room server uses bytes 48 to 51 for two 16-bit counters, where a repeater has its 32-bit
    // air time. The same bytes therefore read as 0x3231 and 0x3433 here.
    const RoomStats room = await(connection->getRoomStatus(kNode));
    EXPECT_EQ(room.messagesPosted, 0x3231);
    EXPECT_EQ(room.messagesPushed, 0x3433);
    EXPECT_EQ(room.floodDuplicates, 0x302f);

    // With 50 bytes the first room counter is complete and the second is missing. For a room both
    // are required, so the request fails and does not return half a record.
    answerAsNode(
        27, [](const QByteArray &f) { return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), statusBytes(50))}; });
    EXPECT_FALSE(failureOf(connection->getRoomStatus(kNode)).empty());
    // One byte less than the 48 required ones cuts the last common field in two, so the repeater
    // variant fails too.
    answerAsNode(
        27, [](const QByteArray &f) { return QList{FakeRadioFrames::statusResponse(f.mid(1, 6), statusBytes(47))}; });
    EXPECT_FALSE(failureOf(connection->getRepeaterStatus(kNode)).empty());
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

TEST_F(RemoteRequests, AccessListSkipsEmptySlotsAndATrailingRemainder) {
    struct Case {
        const char *name;
        QString answer;
        std::vector<std::pair<QString, int>> items;
    };
    // An entry is a six-byte key prefix and one permission byte. Seven zero bytes are an empty
    // slot and are skipped, but a zero prefix with permission 1 is kept. Thirteen bytes hold one
    // entry and six left over, which are dropped without a failure.
    const std::vector<Case> cases{
        {"secondEntryEmpty",
         QStringLiteral("a1a2a3a4a5a6 83 000000000000 00"),
         {{QStringLiteral("a1a2a3a4a5a6"), 0x83}}},
        {"zeroPrefixWithPermission",
         QStringLiteral("000000000000 01 a1a2a3a4a5a6 42"),
         {{QStringLiteral("000000000000"), 1}, {QStringLiteral("a1a2a3a4a5a6"), 0x42}}},
        {"thirteenBytes", QStringLiteral("a1a2a3a4a5a6 02 b1b2b3b4b5b6"), {{QStringLiteral("a1a2a3a4a5a6"), 2}}},
        {"empty", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answerBinary(50, hex(c.answer));
        const AccessListResponse list = await(connection->getAccessList(kNode));
        // The sizes have to agree before the loop indexes both lists.
        ASSERT_EQ(list.items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(QString::fromLatin1(list.items[i].pubKeyPrefix.toHex()), c.items[i].first);
            // The value 0x83 has its top bit set. It has to arrive as 131; taken as a signed byte
            // it would be -125.
            EXPECT_EQ(list.items[i].permissions.value, c.items[i].second);
        }
    }
}

TEST_F(RemoteRequests, NeighboursAreReadAsTheirCountSays) {
    // The page starts with two 16-bit numbers, the total 0x0015 = 21 and the count 2 of entries
    // that follow. An entry is four key bytes, the seconds as 32 bits and a signed byte in quarter
    // steps: f6 is -10 and gives -2.5, 0b is 11 and gives 2.75.
    answerBinary(50, hex(QStringLiteral("1500 0200 a1a2a3a4 3c000000 f6 b1b2b3b4 05000000 0b")));
    const RepeaterNeighboursResponse page = await(connection->getNeighbours(kNode, 0, 0));
    EXPECT_EQ(page.totalCount, 21);
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].pubKeyPrefix, hex(QStringLiteral("a1a2a3a4")));
    EXPECT_EQ(page.items[0].heardSecondsAgo, 60u);
    EXPECT_DOUBLE_EQ(page.items[0].snr, -2.5);
    EXPECT_DOUBLE_EQ(page.items[1].snr, 2.75);

    // The count promises three entries but the data holds one. The request fails as a whole and
    // does not hand out the entry it could read.
    answerBinary(50, hex(QStringLiteral("1500 0300 a1a2a3a4 3c000000 f6")));
    EXPECT_FALSE(failureOf(connection->getNeighbours(kNode, 0, 0)).empty());
}

TEST_F(RemoteRequests, OwnerInfoAndRegionNamesAreReadFromTheirText) {
    // The explicit length keeps the zero byte and what follows it in the data. The text ends at
    // that zero, so "junk" does not appear, and the bar in the owner's text becomes a line break.
    answerBinary(50, QByteArray("1.14.0\nHilltop\nline1|line2\0junk", 31));
    OwnerInfoResponse info = await(connection->getOwnerInfo(kNode));
    EXPECT_EQ(info.firmwareVersion, QStringLiteral("1.14.0"));
    EXPECT_EQ(info.name, QStringLiteral("Hilltop"));
    EXPECT_EQ(info.ownerInfo, QStringLiteral("line1\nline2"));

    // There is a version but just one more line, so name and owner text cannot be told apart and
    // the request fails.
    answerBinary(50, QByteArray("1.14.0\nHilltop line1|line2"));
    EXPECT_FALSE(failureOf(connection->getOwnerInfo(kNode)).empty());

    // The anonymous answer has four bytes before its text and no version line, so the version
    // stays empty. The name ends at the first line break; later breaks belong to the owner's text.
    answerBinary(57, QByteArray("\x01\x02\x03\x04Hilltop\nline1|line2\nline3", 29));
    info = await(connection->getOwnerInfoAnon(kNode));
    EXPECT_FALSE(info.firmwareVersion.has_value());
    EXPECT_EQ(info.name, QStringLiteral("Hilltop"));
    EXPECT_EQ(info.ownerInfo, QStringLiteral("line1\nline2\nline3"));
    answerBinary(57, QByteArray("\x01\x02\x03\x04Hilltop", 11));
    EXPECT_FALSE(failureOf(connection->getOwnerInfoAnon(kNode)).empty());

    // The names follow the same four leading bytes and are separated by commas. Signs such as *
    // and # stay part of the name.
    answerBinary(57, QByteArray("\x01\x02\x03\x04*,#north,$x", 15));
    EXPECT_EQ(await(connection->getRepeaterRegionNames(kNode)),
              (QStringList{QStringLiteral("*"), QStringLiteral("#north"), QStringLiteral("$x")}));
    // An empty text still splits into one empty name, so the result is a list of one element and
    // not an empty list.
    answerBinary(57, QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(await(connection->getRepeaterRegionNames(kNode)), QStringList{QString()});
    // Two bytes cannot hold the four that come before the text, so this is a failure and not an
    // empty answer.
    answerBinary(57, QByteArray("\x01\x02", 2));
    EXPECT_FALSE(failureOf(connection->getRepeaterRegionNames(kNode)).empty());
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

TEST_F(RemoteRequests, TraceCompletesWithItsOwnPush) {
    LogCapture logs;
    answerAsNode(36, [](const QByteArray &f) {
        const uint32_t tag = BufferReader(f.mid(1, 4)).readUInt32LE();
        // The trace with a foreign tag comes first and carries other data, so a request that took
        // whatever came first would show the wrong hashes below.
        return QList{FakeRadioFrames::traceData(tag + 1, hex(QStringLiteral("aa")), hex(QStringLiteral("10")), 0),
                     FakeRadioFrames::traceData(tag, hex(QStringLiteral("aabb")), hex(QStringLiteral("28f6")), -4)};
    });
    const TraceDataPush trace = await(connection->tracePath(hex(QStringLiteral("aabb")), 1));
    EXPECT_EQ(trace.pathHashes, hex(QStringLiteral("aabb")));
    // The path bytes are signed: 28 is 40 and f6 is -10. They are kept raw, not divided as the
    // neighbours' values are.
    EXPECT_EQ(trace.pathSnrs, (std::vector<int8_t>{40, -10}));
    EXPECT_EQ(trace.lastSnr, -4);
    EXPECT_EQ(
        logs.count(QStringLiteral("[Connection] onTraceDataPush trace data is not for this request, ignoring...")), 1);
}

// ---- Answers meant for other requests ----

TEST_F(RemoteRequests, PushesOfOtherNodesAreLoggedAndSkipped) {
    struct Case {
        const char *name;
        int commandCode;
        // The answer of another node, then this node's.
        std::function<QList<QByteArray>(const QByteArray &)> answers;
        std::function<QCoro::Task<void>(Connection &)> call;
        const char *skipLog;
    };
    // The foreign answer precedes the right one in each case. Login, status and telemetry tell
    // them apart by the key prefix, the binary and anonymous requests by the tag.
    const std::vector<Case> cases{
        {"login", 26,
         [](const QByteArray &f) {
             return QList{FakeRadioFrames::loginSuccess(kOtherNode), FakeRadioFrames::loginSuccess(f.mid(1, 6))};
         },
         [](Connection &c) { return ignoreResult(c.login(kNode, QStringLiteral("pw"))); },
         "[Connection] loginResponseListener is not for this login request, ignoring..."},
        {"status", 27,
         [](const QByteArray &f) {
             return QList{FakeRadioFrames::statusResponse(kOtherNode, {}),
                          FakeRadioFrames::statusResponse(f.mid(1, 6), {})};
         },
         [](Connection &c) { return ignoreResult(c.getStatus(kNode)); },
         "[Connection] statusResponseListener is not for this request, ignoring..."},
        {"telemetry", 39,
         [](const QByteArray &f) {
             return QList{FakeRadioFrames::telemetryResponse(kOtherNode, {}),
                          FakeRadioFrames::telemetryResponse(f.mid(4, 6), {})};
         },
         [](Connection &c) { return ignoreResult(c.getTelemetry(kNode)); },
         "[Connection] telemetryResponseListener is not for this request, ignoring..."},
        {"binary", 50,
         [](const QByteArray &) {
             return QList{FakeRadioFrames::binaryResponse(kTag + 1, {}), FakeRadioFrames::binaryResponse(kTag, {})};
         },
         [](Connection &c) { return ignoreResult(c.sendBinaryRequest(kNode, QByteArray(1, '\x07'))); },
         "[Connection] onBinaryResponse is not for this request tag, ignoring..."},
        {"anonymous", 57,
         [](const QByteArray &) {
             return QList{FakeRadioFrames::binaryResponse(kTag + 1, {}), FakeRadioFrames::binaryResponse(kTag, {})};
         },
         [](Connection &c) { return ignoreResult(c.sendAnonRequest(kNode, QByteArray(1, '\x01'))); },
         "[Connection] onBinaryResponse is not for this request tag, ignoring..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        answerAsNode(c.commandCode, c.answers);
        await(c.call(*connection));
        // Exactly one log line means that the foreign answer was seen and skipped, and that the
        // right one was not.
        EXPECT_EQ(logs.count(QString::fromLatin1(c.skipLog)), 1);
        EXPECT_EQ(connection->pendingRequestCount(), 0u);
    }
}

TEST_F(RemoteRequests, SelfTelemetryTakesThePushOfTheOwnKey) {
    LogCapture logs;
    const QByteArray ownKey = radio.state().publicKey;
    // A query of the radio's own sensors gets no sent response, so the pushes alone answer it. The
    // one of another node must not be taken for it.
    radio.setHandler(39, [this, ownKey](const QByteArray &) {
        radio.send({FakeRadioFrames::telemetryResponse(kOtherNode, hex(QStringLiteral("01"))),
                    FakeRadioFrames::telemetryResponse(ownKey, hex(QStringLiteral("02")))});
    });
    EXPECT_EQ(await(connection->getSelfTelemetry(ownKey)).lppSensorData, hex(QStringLiteral("02")));
    EXPECT_EQ(logs.count(QStringLiteral("[Connection] telemetryResponseListener is not for self, ignoring...")), 1);
}

TEST_F(RemoteRequests, ABinaryAnswerBeforeTheSentResponseIsSkipped) {
    LogCapture logs;
    radio.setHandler(50, [this](const QByteArray &) {
        // Both answers carry the right tag, but the request cannot know that tag before the sent
        // response. The first is therefore skipped as foreign, and the data 02 is the result.
        radio.send({FakeRadioFrames::binaryResponse(kTag, hex(QStringLiteral("01"))),
                    FakeRadioFrames::sent(0, kTag, 1000),
                    FakeRadioFrames::binaryResponse(kTag, hex(QStringLiteral("02")))});
    });
    EXPECT_EQ(await(connection->sendBinaryRequest(kNode, hex(QStringLiteral("07")))), hex(QStringLiteral("02")));
    EXPECT_EQ(logs.count(QStringLiteral("[Connection] onBinaryResponse is not for this request tag, ignoring...")), 1);
}

// ---- Refusals and time-outs ----

TEST_F(RemoteRequests, RefusalsFailWithTheValueOfTheOperation) {
    struct Case {
        const char *name;
        int commandCode;
        std::function<QCoro::Task<void>(Connection &)> call;
        const char *failure;
    };
    // All cases get the same error code 3. The first four operations fail with the plain text
    // "error", the others with the text that belongs to the code, so callers of the two groups see
    // different failures.
    const std::vector<Case> cases{
        {"login", 26, [](Connection &c) { return ignoreResult(c.login(kNode, {})); }, "error"},
        {"getStatus", 27, [](Connection &c) { return ignoreResult(c.getStatus(kNode)); }, "error"},
        {"getTelemetry", 39, [](Connection &c) { return ignoreResult(c.getTelemetry(kNode)); }, "error"},
        {"tracePath", 36, [](Connection &c) { return ignoreResult(c.tracePath({}, 1)); }, "error"},
        {"getSelfTelemetry", 39, [](Connection &c) { return ignoreResult(c.getSelfTelemetry(kNode)); }, "Table Full"},
        {"sendBinaryRequest", 50, [](Connection &c) { return ignoreResult(c.sendBinaryRequest(kNode, {})); },
         "Table Full"},
        {"sendAnonRequest", 57, [](Connection &c) { return ignoreResult(c.sendAnonRequest(kNode, {})); }, "Table Full"},
        {"sendControlData", 55, [](Connection &c) { return c.sendControlData(QByteArray(1, '\x80')); }, "Table Full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        radio.setReplies(c.commandCode, {FakeRadioFrames::error(3)});
        EXPECT_EQ(failureOf(c.call(*connection)), c.failure);
        EXPECT_EQ(connection->pendingRequestCount(), 0u);
    }
}

// An error response after the sent response belongs to another command.
TEST_F(RemoteRequests, AnErrorAfterTheSentResponseDoesNotDecide) {
    radio.setHandler(27, [this](const QByteArray &f) {
        // The order is what matters here: the same error in place of the sent response would end
        // the status request with "error", as in the table above.
        radio.send({FakeRadioFrames::sent(0, kTag, 1000), FakeRadioFrames::error(3),
                    FakeRadioFrames::statusResponse(f.mid(1, 6), hex(QStringLiteral("09")))});
    });
    EXPECT_EQ(await(connection->getStatus(kNode)).data, hex(QStringLiteral("09")));
}

struct TimerCase {
    const char *name;
    int commandCode;
    // The margin is a pointer to the member to shorten; null marks an operation that adds nothing
    // to the suggested time.
    RequestTimeouts::Duration RequestTimeouts::*margin;
    // This is the expected default of the margin, compared with a fresh `RequestTimeouts` and not
    // with the long values the fixture sets.
    std::chrono::milliseconds specified;
    std::function<QCoro::Task<void>(Connection &)> call;
};

class RemoteTimers : public RemoteRequests, public ::testing::WithParamInterface<TimerCase> {};

// The timer (suggested time-out plus the margin) starts with the sent
// response, however late that comes.
TEST_P(RemoteTimers, StartWithTheSentResponse) {
    const TimerCase &c = GetParam();
    if (c.margin) {
        EXPECT_EQ(RequestTimeouts{}.*(c.margin), c.specified);
    }
    // Just the margin becomes short. The radio default stays long, so the late sent response still
    // finds the request waiting.
    if (c.margin) shortenTimeout(c.margin, 150ms);
    // The delay is longer than the 250 ms the timer runs, so a timer counted from the command
    // instead would have ended before the sent response.
    const auto sentDelay = 300ms;
    const auto suggested = 100ms;
    QElapsedTimer clock;
    // The handler and the timer inside it refer to local variables. That holds because the await
    // below runs the event loop in this same scope until the request has ended.
    radio.setHandler(c.commandCode, [&](const QByteArray &) {
        QTimer::singleShot(sentDelay, &radio, [&] {
            radio.send(FakeRadioFrames::sent(0, kTag, suggested.count()));
            clock.start();
        });
    });
    EXPECT_EQ(failureOf(c.call(*connection)), "timeout");
    // The clock is started together with the sent response, so an invalid clock means that the
    // request gave up before it.
    ASSERT_TRUE(clock.isValid());
    const auto expected = suggested + (c.margin ? 150ms : 0ms);
    // With a margin the wait is 100 + 150 = 250 ms, for the trace 100 ms. Five milliseconds are
    // allowed because a timer may fire slightly early, and the wide upper bound leaves room for a
    // loaded machine.
    EXPECT_GE(clock.elapsed(), expected.count() - 5);
    EXPECT_LT(clock.elapsed(), expected.count() + 2000);
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

// Binary and anonymous requests share one margin. The trace has none, so its specified value of 0
// s is not compared.
INSTANTIATE_TEST_SUITE_P(
    SuggestedPlusMargin, RemoteTimers,
    ::testing::Values(TimerCase{"login", 26, &RequestTimeouts::loginMargin, 5s,
                                [](Connection &c) { return ignoreResult(c.login(kNode, {})); }},
                      TimerCase{"getStatus", 27, &RequestTimeouts::statusMargin, 3s,
                                [](Connection &c) { return ignoreResult(c.getStatus(kNode)); }},
                      TimerCase{"getTelemetry", 39, &RequestTimeouts::telemetryMargin, 3s,
                                [](Connection &c) { return ignoreResult(c.getTelemetry(kNode)); }},
                      TimerCase{"sendBinaryRequest", 50, &RequestTimeouts::binaryMargin, 5s,
                                [](Connection &c) { return ignoreResult(c.sendBinaryRequest(kNode, {})); }},
                      TimerCase{"sendAnonRequest", 57, &RequestTimeouts::binaryMargin, 5s,
                                [](Connection &c) { return ignoreResult(c.sendAnonRequest(kNode, {})); }},
                      TimerCase{"tracePath", 36, nullptr, 0s,
                                [](Connection &c) { return ignoreResult(c.tracePath({}, 1)); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Neither confirmed nor refused, a request gives up after the radio default
// instead of holding the command queue for ever.
TEST_F(RemoteRequests, AnUnconfirmedRequestTimesOutAndFreesTheQueue) {
    shortenTimeout(&RequestTimeouts::radioDefault, 100ms);
    radio.ignore(26);
    radio.ignore(39);
    LogCapture logs;
    EXPECT_EQ(failureOf(connection->login(kNode, {})), "timeout");
    EXPECT_TRUE(logs.contains(QStringLiteral("[Connection] login timeout")));
    EXPECT_EQ(failureOf(connection->getSelfTelemetry(kNode)), "timeout");
    // The queue is free: an answered request goes out and completes.
    connection->setRequestTimeouts(longTimeouts());
    EXPECT_EQ(await(connection->getDeviceTime()).time, 1700000000u);
}

// The command slot is free once the radio reports the command sent: other
// commands go out while the node's answer is on its way.
TEST_F(RemoteRequests, OtherCommandsGoOutWhileTheNodeAnswers) {
    // The radio reports the login as sent and then stays silent, which keeps the login waiting
    // until the test sends the node's answer itself.
    radio.setReplies(26, {FakeRadioFrames::sent(0, kTag, 1000)});
    auto login = connection->login(kNode, {});
    ASSERT_TRUE(runUntil([&] { return connection->pendingRequestCount() == 1 && !radio.receivedFrames().isEmpty(); }));
    radio.setReplies(11, {FakeRadioFrames::ok()});
    // This await ends while the login is still open. If the login held the command slot until its
    // answer, the command could not go out.
    await(connection->setRadioParams(869.525, 250, 11, 5));
    radio.send(FakeRadioFrames::loginSuccess(kNode));
    // A task can be moved but not copied, so it is handed over to the await.
    EXPECT_EQ(await(std::move(login)).pubKeyPrefix, kNode.left(6));
}

TEST_F(RemoteRequests, ALostLinkFailsTheWaitingRequest) {
    // A suggested time of a minute rules out the time-out as the cause of the failure below.
    radio.setReplies(27, {FakeRadioFrames::sent(0, kTag, 60000)});
    auto status = connection->getStatus(kNode);
    // The link may close only after the command has reached the radio; otherwise the test would
    // cover a request that was never sent.
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames().isEmpty(); }));
    radio.closeLink();
    EXPECT_EQ(failureOf(std::move(status)), "Device is not connected");
}

} // namespace
