/*
 * Hands raw frames to onFrameReceived() on a connection and checks, through the recorder, which
 * events come out and which lines are logged. The first byte of a frame is its code and selects
 * the decoder. Events reach listeners on a later turn of the event loop, so the tests run the
 * loop, mostly through takeEvents(), which also drops the "rx" events. A frame ends in one record
 * event, in silence or a log line, or in a RangeError when it is too short.
 */
#include "connection/detached_connection.h"
#include "connection/event_recorder.h"
#include "connection/sample_frames.h"
#include "exceptions/companion_error_exception.h"
#include "io/buffer_reader.h"
#include "io/buffer_writer.h"
#include "packets/channel_message_recv_response.h"
#include "packets/cli_reply_response.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"

#include <gtest/gtest.h>

namespace {
// For code 5 and 36 bytes this gives "responseCode=5, length=36". There is no time stamp, because
// the recorder cuts it off.
QString receivedLine(int code, qsizetype length) {
    return QStringLiteral("[Connection] onFrameReceived: responseCode=%1, length=%2").arg(code).arg(length);
}

// std::get throws if the key is a string, so this is for events from takeEvents(), where "rx" is
// already gone.
int intKey(const RecordedEvent &event) { return std::get<int>(event.key); }

class ConnectionDispatch : public ::testing::Test {
protected:
    DetachedConnection connection;
    // Declared after the connection, since it registers its listeners there on construction.
    EventRecorder recorder{connection};
};
} // namespace

TEST_F(ConnectionDispatch, EveryHandledCodeEmitsItsRecordUnderItsKey) {
    for (const auto &sample : sampleFrames()) {
        SCOPED_TRACE(sample.name);
        recorder.logLines.clear();
        connection.onFrameReceived(sample.frame);
        // The cast to uint8_t keeps codes from 128 up positive where char is signed: 0x83 must be
        // logged as 131, not -125.
        EXPECT_EQ(recorder.logLines, QStringList{receivedLine(uint8_t(sample.frame[0]), sample.frame.size())});
        // "rx" carries the frame as given, before the record.
        testing_support::processEvents();
        // Reads the recorder's raw list, because takeEvents() would discard the "rx" event
        // examined here.
        ASSERT_EQ(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[0].key, EventKey(std::string("rx")));
        EXPECT_EQ(std::any_cast<QByteArray>(recorder.events[0].argument), sample.frame);
        const auto events = recorder.takeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(intKey(events[0]), sample.key);
        // Samples without a record type stand for codes whose event carries no argument.
        if (sample.recordType) {
            EXPECT_EQ(events[0].argument.type(), *sample.recordType);
        } else {
            EXPECT_FALSE(events[0].argument.has_value());
        }
    }
}

TEST_F(ConnectionDispatch, EmptyFrameDoesNothing) {
    // Without a first byte there is no code, so not even "rx" or the reception line may appear.
    connection.onFrameReceived(QByteArray());
    testing_support::processEvents();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.logLines.isEmpty());
}

TEST_F(ConnectionDispatch, UnknownCodesAreLoggedAndDropped) {
    for (int code : {30, 99, 127, 132, 134, 145, 200, 255}) {
        SCOPED_TRACE(code);
        recorder.logLines.clear();
        // One code byte and four bytes of body, so the logged length is 5 for each code.
        const QByteArray frame = BufferWriter().writeByte(code).writeUInt32LE(7).toBytes();
        connection.onFrameReceived(frame);
        EXPECT_TRUE(recorder.takeEvents().empty());
        EXPECT_EQ(recorder.logLines, (QStringList{receivedLine(code, frame.size()),
                                                  QStringLiteral("[Connection] unhandled frame: %1").arg(code)}));
    }
}

TEST_F(ConnectionDispatch, ShortFrameThrowsAndEmitsOnlyRx) {
    // Self information that ends after the public key.
    const QByteArray frame = sampleFrame("selfInfo").frame.left(36);
    // Makes sure the cut sample still has the code that the expected log line names.
    ASSERT_EQ(frame[0], 5);
    // "rx" is queued before decoding starts, so it still arrives although the decoder throws.
    EXPECT_THROW(connection.onFrameReceived(frame), RangeError);
    EXPECT_EQ(recorder.logLines, QStringList{receivedLine(5, 36)});
    testing_support::processEvents();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].key, EventKey(std::string("rx")));
}

TEST_F(ConnectionDispatch, ContactCutInsideOrAfterTheNameLogsAndGivesNoContact) {
    const QByteArray contact = sampleFrame("contact").frame;
    // At both lengths the name cannot be read in full, which adds a log line of its own before the
    // RangeError leaves the dispatcher.
    for (int length : {110, 131}) {
        SCOPED_TRACE(length);
        recorder.logLines.clear();
        EXPECT_THROW(connection.onFrameReceived(contact.left(length)), RangeError);
        EXPECT_TRUE(recorder.takeEvents().empty());
        // An assertion, because the next line indexes the second entry.
        ASSERT_EQ(recorder.logLines.size(), 2);
        EXPECT_TRUE(recorder.logLines[1].startsWith(QStringLiteral("[Connection] failed to parse advName: ")))
            << recorder.logLines[1].toStdString();
    }
    // Name present, timestamps cut: short like any other frame, no name line.
    recorder.logLines.clear();
    EXPECT_THROW(connection.onFrameReceived(contact.left(140)), RangeError);
    EXPECT_TRUE(recorder.takeEvents().empty());
    EXPECT_EQ(recorder.logLines.size(), 1);
}

TEST_F(ConnectionDispatch, FramesThatDropThemselvesEmitNothingAndDoNotThrow) {
    const QByteArray channel = sampleFrame("channelInfo").frame;
    // Only the exact size of 50 bytes is accepted here: 49 and 51 are both dropped, the longer one
    // as well. The path discovery frame has 14 bytes, its code and 13 more.
    ASSERT_EQ(channel.size(), 50);
    const QByteArray pathDiscovery = BufferWriter().writeByte(141).writeByte(1).writeBytes(countingBytes(12)).toBytes();
    for (const QByteArray &frame : {channel.left(49), channel + QByteArray(1, '\0'), pathDiscovery}) {
        recorder.logLines.clear();
        EXPECT_NO_THROW(connection.onFrameReceived(frame));
        EXPECT_TRUE(recorder.takeEvents().empty());
        // The reception line stands alone: these codes are known, so no "unhandled frame" follows.
        EXPECT_EQ(recorder.logLines, QStringList{receivedLine(uint8_t(frame[0]), frame.size())});
    }
}

TEST_F(ConnectionDispatch, EmptyBodiesOfDefaultScopeAndCliReplyCarryNoRecord) {
    // The frame is the code byte alone; the event still fires, so a listener can tell an empty
    // answer from none.
    for (int code : {28, 29}) {
        connection.onFrameReceived(QByteArray(1, char(code)));
        const auto events = recorder.takeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(intKey(events[0]), code);
        EXPECT_FALSE(events[0].argument.has_value());
    }
    // A default scope with a body too short for its fields is a short frame.
    EXPECT_THROW(connection.onFrameReceived(QByteArray::fromHex("1c23")), RangeError);
    // The frame was 0x1c, which is code 28, with a single body byte.
    EXPECT_TRUE(recorder.takeEvents().empty());
}

TEST_F(ConnectionDispatch, NewerMessageFormsArriveUnderTheOlderCodes) {
    // Listeners for 7 and 8 get both the older and the newer form; the signal values checked below
    // come from the newer one.
    connection.onFrameReceived(sampleFrame("contactMsgRecvV3").frame);
    connection.onFrameReceived(sampleFrame("channelMsgRecvV3").frame);
    const auto events = recorder.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(intKey(events[0]), 7);
    EXPECT_EQ(std::any_cast<ContactMessageRecvResponse>(events[0].argument).snr, -3.0);
    EXPECT_EQ(intKey(events[1]), 8);
    EXPECT_EQ(std::any_cast<ChannelMessageRecvResponse>(events[1].argument).snr, 2.5);
}

TEST_F(ConnectionDispatch, ErrorResponseCarriesTheExceptionWithOrWithoutCode) {
    // The second byte is the error code: 2 reads as "Not Found". With no second byte the code
    // stays empty and the text is "Unknown Error".
    connection.onFrameReceived(QByteArray::fromHex("0102"));
    connection.onFrameReceived(QByteArray::fromHex("01"));
    const auto events = recorder.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    // The cast to a reference points into the stored argument without copying it, so events must
    // stay alive while it is used.
    const auto &withCode = std::any_cast<const CompanionErrorException &>(events[0].argument);
    EXPECT_EQ(withCode.errorCode, 2);
    EXPECT_EQ(withCode.toString(), QStringLiteral("Not Found"));
    const auto &withoutCode = std::any_cast<const CompanionErrorException &>(events[1].argument);
    EXPECT_EQ(withoutCode.errorCode, std::nullopt);
    EXPECT_EQ(withoutCode.toString(), QStringLiteral("Unknown Error"));
}

TEST_F(ConnectionDispatch, DeliveryIsDeferredAndKeepsFrameOrder) {
    // Three codes in a row: 10, then 0x83, which is 131, then 0x1d, which is 29, followed by the
    // characters "01".
    connection.onFrameReceived(QByteArray(1, char(10)));
    connection.onFrameReceived(QByteArray::fromHex("83"));
    connection.onFrameReceived(QByteArray::fromHex("1d3031"));
    // Checked before anything runs the event loop, so an event delivered directly from the
    // dispatcher would show here.
    EXPECT_TRUE(recorder.events.empty()) << "listeners run only after the dispatcher returned";
    const auto events = recorder.takeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(intKey(events[0]), 10);
    EXPECT_FALSE(events[0].argument.has_value());
    EXPECT_EQ(intKey(events[1]), 131);
    EXPECT_FALSE(events[1].argument.has_value());
    EXPECT_EQ(intKey(events[2]), 29);
    EXPECT_EQ(std::any_cast<CliReplyResponse>(events[2].argument).text, QStringLiteral("01"));
}

TEST_F(ConnectionDispatch, ResponseAndPushOfAContactDifferOnlyInTheKey) {
    connection.onFrameReceived(sampleFrame("contact").frame);
    connection.onFrameReceived(sampleFrame("newAdvert").frame);
    const auto events = recorder.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    // Code 3 is the response and 138 the push; keeping the keys apart lets a listener tell a
    // requested contact from an announced one.
    EXPECT_EQ(intKey(events[0]), 3);
    EXPECT_EQ(intKey(events[1]), 138);
    EXPECT_EQ(std::any_cast<ContactResponse>(events[0].argument), std::any_cast<ContactResponse>(events[1].argument));
}
