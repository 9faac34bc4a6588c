// Every request operation puts the bytes of its command on the wire, framed
// for TCP (the fake radio reads only '<' frames and counts anything else as
// stray bytes).

#include "radio_link_fixture.h"

#include "database/rows/contact.h"
#include "support/fake_radio_frames.h"
#include "utils/hex_util.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

using testing_support::await;

namespace {

// A 32-byte public key, shared by the contact operations and by every expected frame that carries
// a key. Its second half repeats the first, so a frame has to be compared over the full length to
// show that no bytes were dropped.
const QByteArray kKey = hex(QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
// A 16-byte secret. In the channel frames it follows a 32-byte name field: "#hiking" is 7 bytes,
// so 25 zero bytes come before the secret. Deleting a channel sends the same layout with all 32 +
// 16 = 48 bytes zero. In the flood scope frames the secret follows "36 00", and clearing the scope
// sends those two bytes with no secret.
const QByteArray kSecret = hex(QStringLiteral("0123456789abcdef0123456789abcdef"));

// One row of the table: what the radio answers, the operation to run, and what must arrive at the
// radio. A command missing from the replies keeps whatever the fake radio already answers, while a
// command listed with an empty list gets no answer at all, as reboot and factoryReset need.
struct FrameCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // only ASCII letters, digits and underscores.
    const char *name;
    // Command code and the radio's reply frames to it.
    std::vector<std::pair<int, QList<QByteArray>>> replies;
    // Starts the operation on the given connection. All rows share the type Task<void>, so
    // operations that return a value are wrapped in ignoreResult; the test looks at the bytes
    // sent, not at the decoded reply.
    std::function<QCoro::Task<void>(Connection &)> call;
    // Every frame the radio receives, in order.
    QList<QByteArray> expected;
};

// The radio's current settings for the operations that change one of them. Command 38 carries all
// four values in the order set here, so the operation first asks for the self info and then writes
// the others back unchanged. With these values, changing only the location policy to 1 must send
// "26 01 12 01 02": a lost value would show as a different byte.
FakeRadioState selfForOtherParams() {
    FakeRadioState state;
    state.manualAddContacts = 1;
    state.telemetryModes = 0x12;
    state.advertLocationPolicy = 0;
    state.multiAcks = 2;
    return state;
}

// The 16-byte frame of command 1, which asks for the self info. It is the whole request of
// getSelfInfo, and it also comes first in the rows that read the current settings before sending
// command 38.
QByteArray appStart() { return hex(QStringLiteral("01 01 000000000000")) + QByteArray("Trellune"); }

// Builds the frame of command 9 for type 2, flags 1, path length 0xFF and an empty path. The sizes
// are 1 + 32 + 3 + 64 + 32 + 4 + 8 = 144 bytes, and 148 with the last-modified time. Numbers are
// little-endian: 1700000000 is 0x6553F100 and goes out as 00 f1 53 65.
QByteArray addUpdateFrame(const QString &name, bool withLastMod) {
    QByteArray frame = hex(QStringLiteral("09")) + kKey + hex(QStringLiteral("02 01 ff")) + QByteArray(64, '\0');
    // Cutting to 31 bytes leaves room for at least one terminating zero in the 32-byte field, and
    // keeps the padding count on the next line from going below 1. A name of 40 letters becomes 31
    // letters and one zero.
    QByteArray nameField = name.toUtf8().left(31);
    nameField.append(QByteArray(32 - nameField.size(), '\0'));
    frame += nameField + hex(QStringLiteral("00f15365 b3bccdfd 48ad6a0a"));
    // The last-modified time is an optional tail: without it the frame simply ends after the
    // position, with no zero filler.
    if (withLastMod) frame += hex(QStringLiteral("01f15365"));
    return frame;
}

// A list holding one OK frame, the form in which replies are registered, so it can stand for the
// whole answer to any command that is merely acknowledged.
const QList<QByteArray> kOk{FakeRadioFrames::ok()};

// A stored contact with every favourite and permission bit set and no known
// path; the rewrites send all of it back with its last-modified time.
Contact storedContact() {
    Contact contact;
    contact.id = 7;
    contact.publicKey = kKey;
    contact.type = 2;
    // Bit 0 is the favourite mark and bits 1 to 4 are the permissions. With all five set, an
    // operation that clears one group but also touches the other gives a visibly wrong byte.
    contact.flags = 0x1F;
    // The unknown path length of -1 goes out as the single byte ff, the default path length in
    // Rewritten.
    contact.outPathLen = -1;
    contact.outPath = QByteArray(64, '\0');
    contact.advName = QStringLiteral("Hill Top");
    contact.lastAdvert = 1700000000;
    contact.advLat = -36848461;
    contact.advLon = 174763336;
    // One second later than the last advert, so the two times differ in the frame (01f15365
    // against 00f15365) and swapping them would be noticed.
    contact.lastMod = 1700000001;
    // This name must not reach the wire; the expected frames hold advName, "Hill Top".
    contact.customName = QStringLiteral("Not sent");
    return contact;
}

// What the rewrites are given: the radio's record of the stored contact.
ContactResponse radioContact() { return storedContact().toRadioContact(); }

// The 148-byte add or update frame of storedContact() with some fields changed.
struct Rewritten {
    // The defaults describe the unchanged contact, so a row names only the field its operation
    // changes; designated initializers must follow the order of declaration. Permissions sit one
    // bit up from the favourite mark: permissions 8 with the favourite kept give 8 << 1 | 1 =
    // 0x11, permissions 0 give 01, and taking the favourite off 0x1f gives 1e.
    QString flags = QStringLiteral("1f");
    // Low six bits hold the number of hops, the top two the bytes per hop minus one. Four hops of
    // two bytes give (2 - 1) << 6 | 4 = 0x44. A direct path has 0 hops and gives 00, unlike the
    // unknown path's ff. In the row with 70 one-byte hops only the low six bits remain: 70 - 64 =
    // 6.
    QString pathLength = QStringLiteral("ff");
    QByteArray outPath = QByteArray(64, '\0');
    // Must stay 32 bytes in all, here 8 + 24, because the fields after it have fixed offsets.
    QByteArray nameField = QByteArray("Hill Top") + QByteArray(24, '\0');
    // Latitude, then longitude, as signed little-endian 32-bit micro-degrees. -41.2865 degrees
    // becomes -41286500, sent as 9c048afd. Scaling has to round: 0.0003 must give 300 (2c010000)
    // and -0.0003 must give -300 (d4feffff), where cutting off the fraction could give 299 if the
    // product falls just short.
    QString position = QStringLiteral("b3bccdfd 48ad6a0a");
};

// Type, last advert and last-modified time are fixed here since no rewrite may change them. Unlike
// addUpdateFrame's, the last-modified time is always present.
QByteArray rewriteFrame(const Rewritten &r) {
    return hex(QStringLiteral("09")) + kKey + hex(QStringLiteral("02") + r.flags + r.pathLength) + r.outPath +
           r.nameField + hex(QStringLiteral("00f15365") + r.position + QStringLiteral("01f15365"));
}

// Codes in the replies are decimal while the expected frames are hex, and the two must agree: code
// 56 is the first byte 38 of getStatsRadio, code 19 the 13 of reboot. When adding a row, register
// the replies under the same code that opens the expected frame.
std::vector<FrameCase> frameCases() {
    using namespace FakeRadioFrames;
    // Left at its defaults for setManualAddContacts, whose frame "26 01 00 00 00" then shows the
    // one changed value among zeros.
    FakeRadioState state;
    // This local hides the frame builder of the same name that the using directive brings in,
    // which is why the getContact row writes FakeRadioFrames::contact in full.
    FakeRadioContact contact;
    contact.publicKey = kKey;
    // Longer than any name field it is sent in: contact names are cut to 31 bytes and the default
    // flood scope name to 30, each followed by a zero. The lambdas capture it by value because
    // they run long after this function has returned.
    const QString longName = QString(40, QLatin1Char('n'));
    // The radio rows mix units: frequency is given in MHz and sent in kHz, bandwidth is given in
    // kHz and sent in Hz. So 869.525 becomes 869525 (95440d00) and 62.5 becomes 62500 (24f40000),
    // both rounded to the nearest unit; the last byte is the client repeat flag, 0 when left out.
    // In the auto-add rows each boolean owns one bit of the first byte, so all five give 1f, and
    // the number argument follows in a byte of its own.
    return {
        {"getDeviceInfo",
         {},
         [](Connection &c) { return ignoreResult(c.getDeviceInfo()); },
         {hex(QStringLiteral("16 03"))}},
        {"getSelfInfo", {}, [](Connection &c) { return ignoreResult(c.getSelfInfo()); }, {appStart()}},
        {"getDeviceTime",
         {},
         [](Connection &c) { return ignoreResult(c.getDeviceTime()); },
         {hex(QStringLiteral("05"))}},
        {"setDeviceTime",
         {},
         [](Connection &c) { return c.setDeviceTime(1700000000); },
         {hex(QStringLiteral("06 00f15365"))}},
        {"getBatteryAndStorage",
         {},
         [](Connection &c) { return ignoreResult(c.getBatteryAndStorage()); },
         {hex(QStringLiteral("14"))}},
        {"getStatsRadio",
         {{56, {response(24, hex(QStringLiteral("01 f6ff 00 00 00000000 00000000")))}}},
         [](Connection &c) { return ignoreResult(c.getStatsRadio()); },
         {hex(QStringLiteral("38 01"))}},
        {"reboot",
         {{19, {}}},
         [](Connection &c) { return c.reboot(); },
         {hex(QStringLiteral("13")) + QByteArray("reboot")}},
        {"factoryReset",
         {{51, {}}},
         [](Connection &c) { return c.factoryReset(); },
         {hex(QStringLiteral("33")) + QByteArray("reset")}},
        {"getContacts", {}, [](Connection &c) { return ignoreResult(c.getContacts()); }, {hex(QStringLiteral("04"))}},
        {"getContact",
         {{30, {FakeRadioFrames::contact(contact)}}},
         [](Connection &c) { return ignoreResult(c.getContact(kKey)); },
         {hex(QStringLiteral("1e")) + kKey}},
        {"addOrUpdateContact",
         {{9, kOk}},
         [](Connection &c) {
             // No last-modified time is passed, so the expected frame is the 144-byte form.
             return c.addOrUpdateContact(kKey, 2, 1, 0xFF, QByteArray(64, '\0'), QStringLiteral("Hill Top"), 1700000000,
                                         -36848461, 174763336);
         },
         {addUpdateFrame(QStringLiteral("Hill Top"), false)}},
        {"addOrUpdateContactWithLastModAndLongName",
         {{9, kOk}},
         [longName](Connection &c) {
             // Covers both the name cut to 31 bytes and the optional last-modified time,
             // 1700000001, at the end of the frame.
             return c.addOrUpdateContact(kKey, 2, 1, 0xFF, QByteArray(64, '\0'), longName, 1700000000, -36848461,
                                         174763336, 1700000001);
         },
         {addUpdateFrame(longName, true)}},
        {"removeContact",
         {{15, kOk}},
         [](Connection &c) { return c.removeContact(kKey); },
         {hex(QStringLiteral("0f")) + kKey}},
        {"resetPath", {{13, kOk}}, [](Connection &c) { return c.resetPath(kKey); }, {hex(QStringLiteral("0d")) + kKey}},
        {"shareContact",
         {{16, kOk}},
         [](Connection &c) { return c.shareContact(kKey); },
         {hex(QStringLiteral("10")) + kKey}},
        {"exportOwnAdvert",
         {{17, {response(11, hex(QStringLiteral("aabb")))}}},
         [](Connection &c) { return ignoreResult(c.exportContact()); },
         {hex(QStringLiteral("11"))}},
        {"exportContact",
         {{17, {response(11, hex(QStringLiteral("aabb")))}}},
         [](Connection &c) { return ignoreResult(c.exportContact(kKey)); },
         {hex(QStringLiteral("11")) + kKey}},
        {"importContact",
         {{18, kOk}},
         [](Connection &c) { return c.importContact(hex(QStringLiteral("aabbcc"))); },
         {hex(QStringLiteral("12 aabbcc"))}},
        {"getAdvertPath",
         {{42, {response(22, hex(QStringLiteral("00000000 00")))}}},
         [](Connection &c) { return ignoreResult(c.getAdvertPath(kKey)); },
         {hex(QStringLiteral("2a 00")) + kKey}},
        {"setContactPathOfFourTwoByteHops",
         {{9, kOk}},
         [](Connection &c) {
             // Four hops of two bytes fill 8 of the 64 path bytes; the rest must be sent as zeros
             // so that the name field keeps its place.
             return c.setContactPath(radioContact(), hex(QStringLiteral("a1a2 b1b2 c1c2 d1d2")), 4, 2);
         },
         {rewriteFrame({.pathLength = QStringLiteral("44"),
                        .outPath = hex(QStringLiteral("a1a2b1b2c1c2d1d2")) + QByteArray(56, '\0')})}},
        {"setContactPathDirect",
         {{9, kOk}},
         [](Connection &c) { return c.setContactPath(radioContact(), QByteArray(), 0, 1); },
         {rewriteFrame({.pathLength = QStringLiteral("00")})}},
        {"setContactPathKeepsTheFirst64Bytes",
         {{9, kOk}},
         [](Connection &c) { return c.setContactPath(radioContact(), QByteArray(70, '\x5a'), 70, 1); },
         {rewriteFrame({.pathLength = QStringLiteral("06"), .outPath = QByteArray(64, '\x5a')})}},
        {"setContactPosition",
         {{9, kOk}},
         [](Connection &c) { return c.setContactPosition(radioContact(), -41.2865, 174.7762); },
         {rewriteFrame({.position = QStringLiteral("9c048afd 88df6a0a")})}},
        {"setContactPositionToTheNearestMicroDegree",
         {{9, kOk}},
         [](Connection &c) { return c.setContactPosition(radioContact(), 0.0003, -0.0003); },
         {rewriteFrame({.position = QStringLiteral("2c010000 d4feffff")})}},
        {"setContactName",
         {{9, kOk}},
         [longName](Connection &c) { return c.setContactName(radioContact(), longName); },
         {rewriteFrame({.nameField = longName.toUtf8().left(31) + QByteArray(1, '\0')})}},
        {"setContactFlags",
         {{9, kOk}},
         [](Connection &c) { return c.setContactFlags(radioContact(), 0x05); },
         {rewriteFrame({.flags = QStringLiteral("05")})}},
        {"updateContactIsFavouriteOff",
         {{9, kOk}},
         [](Connection &c) { return c.updateContactIsFavourite(radioContact(), false); },
         {rewriteFrame({.flags = QStringLiteral("1e")})}},
        {"updateContactIsFavouriteOn",
         {{9, kOk}},
         [](Connection &c) {
             ContactResponse contact = radioContact();
             // The stored contact is already a favourite, so turning the mark on would change
             // nothing. Starting from 0x04 the result must be 0x05: bit 0 added, the permission
             // bit kept.
             contact.flags = 0x04;
             return c.updateContactIsFavourite(contact, true);
         },
         {rewriteFrame({.flags = QStringLiteral("05")})}},
        {"updateContactPermissionsNone",
         {{9, kOk}},
         [](Connection &c) { return c.updateContactPermissions(radioContact(), 0); },
         {rewriteFrame({.flags = QStringLiteral("01")})}},
        {"updateContactPermissionsCommandLine",
         {{9, kOk}},
         [](Connection &c) { return c.updateContactPermissions(radioContact(), 8); },
         {rewriteFrame({.flags = QStringLiteral("11")})}},
        {"getChannel", {}, [](Connection &c) { return ignoreResult(c.getChannel(3)); }, {hex(QStringLiteral("1f 03"))}},
        {"setChannel",
         {},
         [](Connection &c) { return c.setChannel(2, QStringLiteral("#hiking"), kSecret); },
         {hex(QStringLiteral("20 02")) + QByteArray("#hiking") + QByteArray(25, '\0') + kSecret}},
        {"deleteChannel",
         {},
         [](Connection &c) { return c.deleteChannel(3); },
         {hex(QStringLiteral("20 03")) + QByteArray(48, '\0')}},
        {"setRadioParams",
         {{11, kOk}},
         [](Connection &c) { return c.setRadioParams(869.525, 250, 11, 5, true); },
         {hex(QStringLiteral("0b 95440d00 90d00300 0b 05 01"))}},
        {"setRadioParamsWithoutClientRepeat",
         {{11, kOk}},
         [](Connection &c) { return c.setRadioParams(869.525, 250, 11, 5); },
         {hex(QStringLiteral("0b 95440d00 90d00300 0b 05 00"))}},
        {"setRadioParamsToTheNearestKilohertz",
         {{11, kOk}},
         [](Connection &c) { return c.setRadioParams(512.002, 62.5, 11, 5); },
         {hex(QStringLiteral("0b 02d00700 24f40000 0b 05 00"))}},
        {"setRadioParamsToTheNearestHertz",
         {{11, kOk}},
         [](Connection &c) { return c.setRadioParams(128.003, 7.8, 7, 8); },
         {hex(QStringLiteral("0b 03f40100 781e0000 07 08 00"))}},
        {"setRadioParamsInKhzAndHz",
         {{11, kOk}},
         [](Connection &c) { return c.setRadioParamsInKhzAndHz(869525, 250000, 11, 5, true); },
         {hex(QStringLiteral("0b 95440d00 90d00300 0b 05 01"))}},
        {"setTxPower", {{12, kOk}}, [](Connection &c) { return c.setTxPower(22); }, {hex(QStringLiteral("0c 16"))}},
        {"setAdvertName",
         {{8, kOk}},
         [](Connection &c) { return c.setAdvertName(QStringLiteral("Gipfel ⛰")); },
         {hex(QStringLiteral("08")) + QStringLiteral("Gipfel ⛰").toUtf8()}},
        {"setAdvertLatLon",
         {{14, kOk}},
         [](Connection &c) { return c.setAdvertLatLon(-36848461, 174763336); },
         {hex(QStringLiteral("0e b3bccdfd 48ad6a0a"))}},
        {"clearAdvertPosition",
         {{14, kOk}},
         [](Connection &c) { return c.setAdvertLatLon(0, 0); },
         {hex(QStringLiteral("0e 00000000 00000000"))}},
        {"setDevicePin",
         {{37, kOk}},
         [](Connection &c) { return c.setDevicePin(0); },
         {hex(QStringLiteral("25 00000000"))}},
        {"sendFloodAdvert",
         {{7, kOk}},
         [](Connection &c) { return c.sendFloodAdvert(); },
         {hex(QStringLiteral("07 01"))}},
        {"sendZeroHopAdvert",
         {{7, kOk}},
         [](Connection &c) { return c.sendZeroHopAdvert(); },
         {hex(QStringLiteral("07 00"))}},
        {"exportPrivateKey",
         {{23, {response(14, QByteArray(64, '\x07'))}}},
         [](Connection &c) { return ignoreResult(c.exportPrivateKey()); },
         {hex(QStringLiteral("17"))}},
        {"importPrivateKey",
         {{24, kOk}},
         [](Connection &c) { return c.importPrivateKey(QByteArray(64, '\x07')); },
         {hex(QStringLiteral("18")) + QByteArray(64, '\x07')}},
        {"setFloodScope",
         {{54, kOk}},
         [](Connection &c) { return c.setFloodScope(kSecret); },
         {hex(QStringLiteral("36 00")) + kSecret}},
        {"clearFloodScope",
         {{54, kOk}},
         [](Connection &c) { return c.clearFloodScope(); },
         {hex(QStringLiteral("36 00"))}},
        {"setUnscopedFloodScope",
         {{54, kOk}},
         [](Connection &c) { return c.setUnscopedFloodScope(); },
         {hex(QStringLiteral("36 01"))}},
        {"getDefaultFloodScope",
         {{64, {response(28)}}},
         [](Connection &c) { return ignoreResult(c.getDefaultFloodScope()); },
         {hex(QStringLiteral("40"))}},
        {"setDefaultFloodScope",
         {{63, kOk}},
         [longName](Connection &c) { return c.setDefaultFloodScope(longName, kSecret); },
         {hex(QStringLiteral("3f")) + longName.toUtf8().left(30) + QByteArray(1, '\0') + kSecret}},
        {"clearDefaultFloodScope",
         {{63, kOk}},
         [](Connection &c) { return c.clearDefaultFloodScope(); },
         {hex(QStringLiteral("3f"))}},
        {"getAutoAddConfig",
         {{59, {response(25, hex(QStringLiteral("06 04")))}}},
         [](Connection &c) { return ignoreResult(c.getAutoAddConfig()); },
         {hex(QStringLiteral("3b"))}},
        {"setAutoAddConfig",
         {{58, kOk}},
         [](Connection &c) { return c.setAutoAddConfig(true, 4, true, false, false, false); },
         {hex(QStringLiteral("3a 06 04"))}},
        {"setAutoAddConfigEveryFlag",
         {{58, kOk}},
         [](Connection &c) { return c.setAutoAddConfig(true, 0, true, true, true, true); },
         {hex(QStringLiteral("3a 1f 00"))}},
        {"setOtherParamsKeepsTheRadiosOtherValues",
         {{1, {selfInfo(selfForOtherParams())}}, {38, kOk}},
         [](Connection &c) { return c.setOtherParams({.advertLocationPolicy = 1}); },
         {appStart(), hex(QStringLiteral("26 01 12 01 02"))}},
        {"setTelemetryModes",
         {{1, {selfInfo(selfForOtherParams())}}, {38, kOk}},
         [](Connection &c) { return c.setTelemetryModes(2, 1, 0); },
         {appStart(), hex(QStringLiteral("26 01 12 00 02"))}},
        {"setAutoAddContacts",
         {{1, {selfInfo(selfForOtherParams())}}, {38, kOk}},
         [](Connection &c) { return c.setAutoAddContacts(); },
         {appStart(), hex(QStringLiteral("26 00 12 00 02"))}},
        {"setManualAddContacts",
         {{1, {selfInfo(state)}}, {38, kOk}},
         [](Connection &c) { return c.setManualAddContacts(); },
         {appStart(), hex(QStringLiteral("26 01 00 00 00"))}},
        {"setMuliAcks",
         {{1, {selfInfo(selfForOtherParams())}}, {38, kOk}},
         [](Connection &c) { return c.setMuliAcks(0); },
         {appStart(), hex(QStringLiteral("26 01 12 00 00"))}},
        {"setPathHashMode",
         {{61, kOk}},
         [](Connection &c) { return c.setPathHashMode(2); },
         {hex(QStringLiteral("3d 00 02"))}},
        {"getCustomVars",
         {{40, {response(21, QByteArray("gps:1"))}}},
         [](Connection &c) { return ignoreResult(c.getCustomVars()); },
         {hex(QStringLiteral("28"))}},
        {"setCustomVar",
         {{41, kOk}},
         [](Connection &c) { return c.setCustomVar(QStringLiteral("gps"), QStringLiteral("1")); },
         {hex(QStringLiteral("29")) + QByteArray("gps:1")}},
        {"getAllowedRepeatFreq",
         {{60, {response(26)}}},
         [](Connection &c) { return ignoreResult(c.getAllowedRepeatFreq()); },
         {hex(QStringLiteral("3c"))}},
        {"playRtttl",
         {{99, kOk}},
         [](Connection &c) { return c.playRtttl(); },
         {hex(QStringLiteral("63 01 23")) + QByteArray("Startup:d=4,o=5,b=160:16c6,16e6,8g6")}},
        {"runLocalCliCommand",
         {{66, {response(29, QByteArray("01|> ok"))}}},
         [](Connection &c) { return ignoreResult(c.runLocalCliCommand(QStringLiteral("get name"))); },
         {hex(QStringLiteral("42")) + QByteArray("01|get name") + QByteArray(1, '\0')}},
    };
}

// Joins the fixture's fake radio and connection with one table row. GoogleTest builds a new
// fixture object for each row.
class RequestFrames : public RadioLinkTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(RequestFrames, PutTheCommandBytesOnTheWire) {
    const FrameCase &c = GetParam();
    // reboot and factoryReset end when the radio stays silent for their grace.
    shortenTimeout(&RequestTimeouts::rebootGrace, std::chrono::milliseconds(100));
    // Replies must be in place before the operation starts, since the radio may be asked as soon
    // as the call runs.
    for (const auto &[code, replies] : c.replies)
        radio.setReplies(code, replies);
    // Runs the operation to its end, so all its frames have been sent before the comparison. An
    // exception from the operation comes out here and fails the row.
    await(c.call(*connection));
    // Hex text makes a mismatch readable in the test output. The form, lower case without spaces,
    // must be the one receivedHex() gives.
    QStringList expected;
    for (const auto &frame : c.expected)
        expected << QString::fromLatin1(frame.toHex());
    // Comparing whole lists also catches an extra, missing or misordered frame, which matters for
    // the rows that expect a self info request followed by the write.
    EXPECT_EQ(receivedHex(), expected);
    // Needed besides the list comparison, because bytes outside a frame do not appear among the
    // received frames.
    EXPECT_EQ(radio.strayByteCount(), 0);
}

// The name function turns a row into a test such as
// EveryOperation/RequestFrames.PutTheCommandBytesOnTheWire/reboot, which can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(EveryOperation, RequestFrames, ::testing::ValuesIn(frameCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Values the radio's fields cannot hold are refused before anything is sent.
TEST_F(RadioLinkTest, PositionsOffTheGlobeAndRadioValuesBeyondTheFieldAreRefusedBeforeSending) {
    // Every ordered comparison with NaN is false, so a check of the form "below the minimum or
    // above the maximum" would let it pass; it needs cases of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Several values would look plausible once squeezed into their field: power 200 reads as -56
    // in a signed byte and 300 as 44, latitude 4294967296 + 1000 keeps only 1000 in 32 bits, and
    // longitude 3000000000 turns into -1294967296. A bandwidth of 5e6 kHz is 5000000000 Hz, above
    // the unsigned 32-bit limit of 4294967295. Latitude 90.000001 would fit its field, but lies
    // one micro-degree past the pole.
    const std::pair<const char *, std::function<QCoro::Task<void>(Connection &)>> cases[] = {
        {"latitudeAbove90", [](Connection &c) { return c.setContactPosition(radioContact(), 90.000001, 0); }},
        {"latitudeBelow90", [](Connection &c) { return c.setContactPosition(radioContact(), -91, 0); }},
        {"longitudeBeyond180", [](Connection &c) { return c.setContactPosition(radioContact(), 0, 180.5); }},
        {"latitudeNotANumber", [nan](Connection &c) { return c.setContactPosition(radioContact(), nan, 0); }},
        {"longitudeInfinite", [inf](Connection &c) { return c.setContactPosition(radioContact(), 0, -inf); }},
        {"frequencyNotANumber", [nan](Connection &c) { return c.setRadioParams(nan, 250, 11, 5); }},
        {"frequencyNegative", [](Connection &c) { return c.setRadioParams(-869.525, 250, 11, 5); }},
        {"bandwidthBeyond32Bits", [](Connection &c) { return c.setRadioParams(869.525, 5e6, 11, 5); }},
        {"txPowerBeyondASignedByte", [](Connection &c) { return c.setTxPower(300); }},
        {"txPowerThatReadsNegative", [](Connection &c) { return c.setTxPower(200); }},
        {"txPowerBelowASignedByte", [](Connection &c) { return c.setTxPower(-129); }},
        {"advertLatitudeBeyond32Bits", [](Connection &c) { return c.setAdvertLatLon(4'294'967'296 + 1000, 0); }},
        {"advertLongitudeThatReadsNegative", [](Connection &c) { return c.setAdvertLatLon(0, 3'000'000'000); }},
        {"advertLatitudeBelow32Bits", [](Connection &c) { return c.setAdvertLatLon(-2'147'483'649, 0); }},
    };
    // All cases share one connection, so each refusal must leave it usable for the next. A failed
    // expectation does not stop the loop, and the case name in the message tells which value got
    // through.
    for (const auto &[name, call] : cases)
        EXPECT_THROW(await(call(*connection)), std::invalid_argument) << name;
    // A request that does go out shows the link is still there.
    radio.setReplies(12, kOk);
    await(connection->setTxPower(22));
    // The list must hold this one frame, command 0x0c with power 22 = 0x16. A frame sent by any of
    // the refused calls would stand before it and fail the comparison.
    EXPECT_EQ(receivedHex(), QStringList{QStringLiteral("0c16")});
}

} // namespace
