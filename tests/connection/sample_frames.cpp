/*
 * Builds a table of hand-made frames and looks entries up by name, so that tests share one set of
 * known-good input. An entry ties the raw bytes to what a decoder should make of them: the event
 * key, the record type and the length below which decoding must fail. The table is filled on the
 * first request and then shared, read-only, for the rest of the process. A lookup by name walks
 * that same table and hands out a reference into it, so frames are not rebuilt from test to test.
 */
#include "connection/sample_frames.h"

#include "exceptions/companion_error_exception.h"
#include "io/buffer_writer.h"
#include "packets/advert_path.h"
#include "packets/advert_push.h"
#include "packets/allowed_repeat_freq.h"
#include "packets/auto_add_config.h"
#include "packets/battery_and_storage_response.h"
#include "packets/binary_response_push.h"
#include "packets/channel_data_recv_response.h"
#include "packets/channel_info_response.h"
#include "packets/channel_message_recv_response.h"
#include "packets/cli_reply_response.h"
#include "packets/contact_deleted_push.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"
#include "packets/contacts_full_push.h"
#include "packets/contacts_start_response.h"
#include "packets/control_data_push.h"
#include "packets/current_time_response.h"
#include "packets/custom_vars_response.h"
#include "packets/default_flood_scope_response.h"
#include "packets/device_info_response.h"
#include "packets/end_of_contacts_response.h"
#include "packets/export_contact_response.h"
#include "packets/log_rx_data_push.h"
#include "packets/login_success_push.h"
#include "packets/path_discovery_response_push.h"
#include "packets/path_updated_push.h"
#include "packets/private_key_response.h"
#include "packets/self_info_response.h"
#include "packets/send_confirmed_push.h"
#include "packets/sent_response.h"
#include "packets/sign_start_response.h"
#include "packets/signature_response.h"
#include "packets/stats_response.h"
#include "packets/status_response_push.h"
#include "packets/telemetry_response_push.h"
#include "packets/trace_data_push.h"
#include "packets/tuning_params.h"

#include <stdexcept>

// Filler for fields whose content does not matter but whose position does. Neighbouring bytes
// differ, so a decoder that starts a field one byte early or late yields a visibly different
// value, which a run of equal bytes would hide. Up to 256 bytes no value occurs twice. For
// example, n = 4 and first = 0xE0 give E0 E1 E2 E3, and n = 3 and first = 254 give FE FF 00. With
// n = 0 the result is empty.
QByteArray countingBytes(int n, int first) {
    QByteArray out(n, '\0');
    // The mask brings the sum back into 0 to 255 before the cast, so a sum of 256 is stored as 00.
    // Values from 0x80 up may read back as negative where char is signed, though the stored bits
    // are the same.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>((first + i) & 0xFF);
    return out;
}

namespace {
// The contact layout under a code of the caller's choice, since codes 3 and 138 carry the same
// body and decode to the same record type. The length is fixed: 1 code byte, 32 bytes, 3 single
// bytes, 64 bytes, a 32-byte name field and four 4-byte numbers, 148 in total. Both table entries
// give 148 as their shortest valid length, so a change to a field here must be matched there. The
// 7 letters of the name still take up the full 32 bytes.
QByteArray contactFrame(int code) {
    // The order of the calls is the wire order. One of the four closing numbers is negative and
    // goes out as its two's complement bytes, so a decoder that took it as unsigned would report a
    // huge positive number instead.
    return BufferWriter()
        .writeByte(code)
        .writeBytes(countingBytes(32, 0xA0))
        .writeByte(2)
        .writeByte(0x03)
        .writeByte(0x42)
        .writeBytes(countingBytes(64, 1))
        .writeCString(QStringLiteral("Hilltop"), 32)
        .writeUInt32LE(1700000000)
        .writeUInt32LE(-33868820)
        .writeUInt32LE(151209290)
        .writeUInt32LE(1700000100)
        .toBytes();
}

// Entries are brace-initialised, so their values must follow the member order of SampleFrame:
// name, frame, key, record type, shortest length. The first byte written is the frame's code and
// usually equals the key. The exceptions are the two V3 entries: code 16 is emitted under key 7
// and code 17 under key 8, the same keys and record types as the frames with codes 7 and 8. A test
// that derives the event from the first byte would go wrong on those two.
std::vector<SampleFrame> buildSampleFrames() {
    // Bytes 10 to 2F, reused by the entries that carry a full 32-byte key.
    const QByteArray key = countingBytes(32, 0x10);
    // Bytes C0 to C5. They are not the start of the key above, nor of the 32 bytes at the front of
    // a contact frame (A0 to BF), so a test that needs a prefix to match one of those has to build
    // its own frame.
    const QByteArray prefix = countingBytes(6, 0xC0);
    // Gives each entry a fresh writer, so no bytes carry over from the entry before.
    auto w = [] { return BufferWriter(); };
    // The last number counts the bytes up to the end of the last required field. In selfInfo that
    // is 4 single bytes, 32 key bytes, 8, 4, 8 and 2, which makes 58; the name after them may be
    // missing altogether. deviceInfo stops at 80 of its 82 bytes, and battAndStorage needs 3 of
    // 11, the code and one 16-bit number. Where the number equals the frame's size, as with
    // traceData at 22, no byte can be spared. When a field is added, moved or made optional,
    // recount it. The type pointers stay valid because type_info objects live as long as the
    // program.
    return {
        {"ok", w().writeByte(0).toBytes(), 0, nullptr, 1},
        {"err", w().writeByte(1).writeByte(6).toBytes(), 1, &typeid(CompanionErrorException), 1},
        {"contactsStart", w().writeByte(2).writeUInt32LE(12).toBytes(), 2, &typeid(ContactsStartResponse), 5},
        {"contact", contactFrame(3), 3, &typeid(ContactResponse), 148},
        {"endOfContacts", w().writeByte(4).writeUInt32LE(1700000000).toBytes(), 4, &typeid(EndOfContactsResponse), 5},
        {"selfInfo",
         w().writeByte(5)
             .writeByte(1)
             .writeByte(22)
             .writeByte(30)
             .writeBytes(key)
             .writeUInt32LE(51500000)
             .writeUInt32LE(-120000)
             .writeByte(1)
             .writeByte(1)
             .writeByte(0x25)
             .writeByte(0)
             .writeUInt32LE(869525)
             .writeUInt32LE(250000)
             .writeByte(11)
             .writeByte(5)
             .writeString(QStringLiteral("Base"))
             .toBytes(),
         5, &typeid(SelfInfoResponse), 58},
        {"sent", w().writeByte(6).writeByte(1).writeUInt32LE(0xDEADBEEF).writeUInt32LE(4500).toBytes(), 6,
         &typeid(SentResponse), 10},
        {"contactMsgRecv",
         w().writeByte(7)
             .writeBytes(prefix)
             .writeByte(0xFF)
             .writeByte(2)
             .writeUInt32LE(1700000200)
             .writeBytes(countingBytes(4, 0xE0))
             .writeString(QStringLiteral("room post"))
             .toBytes(),
         7, &typeid(ContactMessageRecvResponse), 17},
        {"channelMsgRecv",
         w().writeByte(8)
             .writeByte(3)
             .writeByte(0x41)
             .writeByte(0)
             .writeUInt32LE(1700000300)
             .writeString(QStringLiteral("Ann: hi"))
             .toBytes(),
         8, &typeid(ChannelMessageRecvResponse), 8},
        {"currTime", w().writeByte(9).writeUInt32LE(1700000400).toBytes(), 9, &typeid(CurrentTimeResponse), 5},
        {"noMoreMessages", w().writeByte(10).toBytes(), 10, nullptr, 1},
        {"exportContact", w().writeByte(11).writeBytes(countingBytes(40, 0x11)).toBytes(), 11,
         &typeid(ExportContactResponse), 1},
        {"battAndStorage", w().writeByte(12).writeUInt16LE(4100).writeUInt32LE(120).writeUInt32LE(4096).toBytes(), 12,
         &typeid(BatteryAndStorageResponse), 3},
        {"deviceInfo",
         w().writeByte(13)
             .writeByte(9)
             .writeByte(175)
             .writeByte(40)
             .writeUInt32LE(123456)
             .writeCString(QStringLiteral("12 Mar 2025"), 12)
             .writeCString(QStringLiteral("Heltec V3"), 40)
             .writeCString(QStringLiteral("v1.9.0"), 20)
             .writeByte(1)
             .writeByte(2)
             .toBytes(),
         13, &typeid(DeviceInfoResponse), 80},
        {"privateKey", w().writeByte(14).writeBytes(countingBytes(64, 0x40)).toBytes(), 14, &typeid(PrivateKeyResponse),
         65},
        {"disabled", w().writeByte(15).toBytes(), 15, nullptr, 1},
        {"contactMsgRecvV3",
         w().writeByte(16)
             .writeByte(0xF4)
             .writeUInt16LE(0)
             .writeBytes(prefix)
             .writeByte(0x02)
             .writeByte(0)
             .writeUInt32LE(1700000500)
             .writeString(QStringLiteral("hello"))
             .toBytes(),
         7, &typeid(ContactMessageRecvResponse), 16},
        {"channelMsgRecvV3",
         w().writeByte(17)
             .writeByte(0x0A)
             .writeUInt16LE(0)
             .writeByte(1)
             .writeByte(0xFF)
             .writeByte(0)
             .writeUInt32LE(1700000600)
             .writeString(QStringLiteral("Bo: yo"))
             .toBytes(),
         8, &typeid(ChannelMessageRecvResponse), 11},
        {"channelInfo",
         w().writeByte(18)
             .writeByte(1)
             .writeCString(QStringLiteral("#hiking"), 32)
             .writeBytes(countingBytes(16, 0x70))
             .toBytes(),
         18, &typeid(ChannelInfoResponse), 50},
        {"signStart", w().writeByte(19).writeByte(0).writeUInt32LE(8192).toBytes(), 19, &typeid(SignStartResponse), 6},
        {"signature", w().writeByte(20).writeBytes(countingBytes(64, 0x80)).toBytes(), 20, &typeid(SignatureResponse),
         65},
        {"customVars", w().writeByte(21).writeString(QStringLiteral("gps:1,ble:0")).toBytes(), 21,
         &typeid(CustomVarsResponse), 1},
        {"advertPath",
         w().writeByte(22).writeUInt32LE(1700000700).writeByte(0x43).writeBytes(countingBytes(6, 0x21)).toBytes(), 22,
         &typeid(AdvertPath), 6},
        {"tuningParams", w().writeByte(23).writeUInt32LE(1).writeUInt32LE(2).toBytes(), 23, &typeid(TuningParams), 9},
        {"stats",
         w().writeByte(24)
             .writeByte(1)
             .writeUInt16LE(-110)
             .writeByte(0xA6)
             .writeByte(0x20)
             .writeUInt32LE(7)
             .writeUInt32LE(9)
             .toBytes(),
         24, &typeid(StatsResponse), 2},
        {"autoAddConfig", w().writeByte(25).writeByte(0x06).writeByte(4).toBytes(), 25, &typeid(AutoAddConfig), 2},
        {"allowedRepeatFreq",
         w().writeByte(26)
             .writeUInt32LE(433000)
             .writeUInt32LE(434000)
             .writeUInt32LE(869400)
             .writeUInt32LE(869650)
             .toBytes(),
         26, &typeid(AllowedRepeatFreq), 1},
        {"channelDataRecv",
         w().writeByte(27)
             .writeByte(0x08)
             .writeUInt16LE(0)
             .writeByte(2)
             .writeByte(0x01)
             .writeUInt16LE(0x1234)
             .writeByte(3)
             .writeBytes(countingBytes(3, 0x55))
             .toBytes(),
         27, &typeid(ChannelDataRecvResponse), 12},
        {"defaultFloodScope",
         w().writeByte(28).writeCString(QStringLiteral("#europe"), 31).writeBytes(countingBytes(16, 0x90)).toBytes(),
         28, &typeid(DefaultFloodScopeResponse), 1},
        {"cliReply", w().writeByte(29).writeString(QStringLiteral("07|> OK")).toBytes(), 29, &typeid(CliReplyResponse),
         1},
        {"advert", w().writeByte(128).writeBytes(key).toBytes(), 128, &typeid(AdvertPush), 33},
        {"pathUpdated", w().writeByte(129).writeBytes(key).toBytes(), 129, &typeid(PathUpdatedPush), 33},
        {"sendConfirmed", w().writeByte(130).writeUInt32LE(0xDEADBEEF).writeUInt32LE(950).toBytes(), 130,
         &typeid(SendConfirmedPush), 9},
        {"msgWaiting", w().writeByte(131).toBytes(), 131, nullptr, 1},
        {"loginSuccess",
         w().writeByte(133)
             .writeByte(1)
             .writeBytes(prefix)
             .writeUInt32LE(1700000800)
             .writeByte(3)
             .writeByte(2)
             .toBytes(),
         133, &typeid(LoginSuccessPush), 8},
        {"statusResponse",
         w().writeByte(135).writeByte(0).writeBytes(prefix).writeBytes(countingBytes(20, 1)).toBytes(), 135,
         &typeid(StatusResponsePush), 8},
        {"logRxData", w().writeByte(136).writeByte(0x1C).writeByte(0xA0).writeBytes(countingBytes(30, 0x15)).toBytes(),
         136, &typeid(LogRxDataPush), 3},
        {"traceData",
         w().writeByte(137)
             .writeByte(0)
             .writeByte(6)
             .writeByte(1)
             .writeUInt32LE(0x01020304)
             .writeUInt32LE(0)
             .writeBytes(countingBytes(6, 0x31))
             .writeByte(0x28)
             .writeByte(0xF8)
             .writeByte(0x10)
             .writeByte(0xEC)
             .toBytes(),
         137, &typeid(TraceDataPush), 22},
        {"newAdvert", contactFrame(138), 138, &typeid(ContactResponse), 148},
        {"telemetryResponse",
         w().writeByte(139).writeByte(0).writeBytes(prefix).writeBytes(QByteArray::fromHex("0174016a")).toBytes(), 139,
         &typeid(TelemetryResponsePush), 8},
        {"binaryResponse",
         w().writeByte(140).writeByte(0).writeUInt32LE(0xCAFE0001).writeBytes(countingBytes(9, 3)).toBytes(), 140,
         &typeid(BinaryResponsePush), 6},
        {"pathDiscoveryResponse",
         w().writeByte(141)
             .writeByte(0)
             .writeBytes(prefix)
             .writeByte(2)
             .writeBytes(countingBytes(2, 7))
             .writeByte(1)
             .writeByte(9)
             .toBytes(),
         141, &typeid(PathDiscoveryResponsePush), 13},
        {"controlData",
         w().writeByte(142)
             .writeByte(0x14)
             .writeByte(0xB0)
             .writeByte(0)
             .writeByte(0x92)
             .writeByte(0x10)
             .writeUInt32LE(0x0BADF00D)
             .writeBytes(key)
             .toBytes(),
         142, &typeid(ControlDataPush), 4},
        {"contactDeleted", w().writeByte(143).writeBytes(key).toBytes(), 143, &typeid(ContactDeletedPush), 33},
        {"contactsFull", w().writeByte(144).toBytes(), 144, &typeid(ContactsFullPush), 1},
    };
}
} // namespace

const std::vector<SampleFrame> &sampleFrames() {
    // Filling the table inside the function means that even a caller running during static
    // initialisation finds it complete, and the language guarantees a single build if threads race
    // for it. Since the vector is const and never grows, references to its elements stay valid
    // until the program shuts down.
    static const std::vector<SampleFrame> frames = buildSampleFrames();
    return frames;
}

// A linear search, which is enough for a table this small. Names have to stay unique: of two equal
// ones the first would win and the second could not be reached.
const SampleFrame &sampleFrame(const std::string &name) {
    for (const auto &sample : sampleFrames()) {
        // With a std::string on the left this compares the text, not the pointers.
        if (name == sample.name) return sample;
    }
    // A reference has no empty value to return, so a mistyped name ends the test with an exception
    // that quotes it.
    throw std::out_of_range("no sample frame " + name);
}
