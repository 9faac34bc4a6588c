/*
 * Runs the probe's decoders (lpp, advert, path, packet, grptxt) as a separate process and compares
 * the JSON each prints. Arguments go through onlyLine, which insists on exit code 0 and a single
 * output line, so bytes that can't be decoded count as a normal answer: an "error" text or a null
 * "result". Exit code 2 is kept for arguments the probe refuses before decoding, which the second
 * test covers. Comparing parsed JSON ignores key order.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {
// Builds 100 fixed bytes, a 32-byte key of 0x11, four zero bytes and 64 bytes of 0x22, and puts
// the app data behind them. An empty argument therefore still gives a complete advert, just
// without app data.
QString advertPayloadHex(const char *appDataHex) {
    return QString(QStringLiteral("11")).repeated(32) + QStringLiteral("00000000") +
           QString(QStringLiteral("22")).repeated(64) + QLatin1String(appDataHex);
}

// Checks with EXPECT so that it can still return a value: without output the caller gets a null
// JSON, its comparison fails too, and the loop goes on to the next case.
json onlyLine(const QStringList &args) {
    const ProbeRun run = runProbe(args);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.lines.size(), 1u);
    return run.lines.empty() ? json() : run.lines.front();
}
} // namespace

TEST(ProbeDecoders, PrintResultsAndFailures) {
    const QString hilltop = advertPayloadHex("921c3d8602c0dedcf748696c6c746f70");
    // The app data starts with 0x92, whose low digit is type 2. Two little-endian integers in
    // millionths of a degree follow: 1c3d8602 is 42351900, so 42.3519, and c0dedcf7 is -136520000,
    // so -136.52. The remaining bytes are the name in ASCII.
    const json advert = {{"publicKey", std::string(64, '1')},
                         {"appData", "921c3d8602c0dedcf748696c6c746f70"},
                         {"type", 2},
                         {"typeString", "REPEATER"},
                         {"parsedAppData", {{"latitude", 42.3519}, {"longitude", -136.52}, {"name", "Hilltop"}}}};
    // In the first lpp case 00EB is 235 tenths, and F2960A is the signed 24-bit -879094, so
    // -87.9094. A zero channel and type end the list, even with a record behind them. A path byte
    // holds the hash size less one in its top two bits and the hop count below: 0x43 means 3 hops
    // of 2 bytes, so five bytes give null. Packet header 0x14 is route 0 and payload type 5; 0x83
    // asks for 9 path bytes where 7 remain. Expected empty lists need json::array(), as {} would
    // be null.
    const std::pair<QStringList, json> cases[] = {
        {{QStringLiteral("lpp"), QStringLiteral("016700EB038806765FF2960A0003E8")},
         {{"result",
           {{{"channel", 1}, {"type", 103}, {"value", 23.5}},
            {{"channel", 3},
             {"type", 136},
             {"value", {{"latitude", 42.3519}, {"longitude", -87.9094}, {"altitude", 10.0}}}}}}}},
        {{QStringLiteral("lpp"), QStringLiteral("0000016700EB")}, {{"result", json::array()}}},
        {{QStringLiteral("lpp"), QStringLiteral("016700")},
         {{"error", "read of 2 bytes at position 2 of a 3-byte frame"}}},
        {{QStringLiteral("advert"), hilltop}, {{"result", advert}}},
        {{QStringLiteral("advert"), advertPayloadHex("")},
         {{"result", {{"publicKey", std::string(64, '1')}, {"appData", ""}}}}},
        {{QStringLiteral("advert"), QStringLiteral("00")},
         {{"error", "read of 32 bytes at position 0 of a 1-byte frame"}}},
        {{QStringLiteral("path"), QStringLiteral("0x43"), QStringLiteral("010203040506")},
         {{"result", {{"hashSize", 2}, {"hopCount", 3}, {"hops", {"0102", "0304", "0506"}}}}}},
        {{QStringLiteral("path"), QStringLiteral("0"), QStringLiteral("")},
         {{"result", {{"hashSize", 1}, {"hopCount", 0}, {"hops", json::array()}}}}},
        {{QStringLiteral("path"), QStringLiteral("67"), QStringLiteral("0102030405")}, {{"result", nullptr}}},
        {{QStringLiteral("path"), QStringLiteral("255"), QStringLiteral("")}, {{"result", nullptr}}},
        {{QStringLiteral("packet"), QStringLiteral("143412cdab02aabb05010203")},
         {{"result",
           {{"raw", "143412cdab02aabb05010203"},
            {"header", 0x14},
            {"transportCode1", 0x1234},
            {"transportCode2", 0xABCD},
            {"pathLen", 2},
            {"path", "aabb"},
            {"payload", "05010203"},
            {"routeTypeString", "TRANSPORT_FLOOD"},
            {"payloadTypeString", "GROUP_TEXT"},
            // python3 -c "import hashlib; print(hashlib.sha256(bytes.fromhex('0505010203')).hexdigest()[:16])"
            {"packetHash", "0c6f320892208d0d"},
            {"grpTxt", {{"channelHash", 5}}}}}}},
        {{QStringLiteral("packet"), QStringLiteral("3500")},
         {{"result",
           {{"raw", "3500"},
            {"header", 0x35},
            {"pathLen", 0},
            {"path", ""},
            {"payload", ""},
            {"routeTypeString", "FLOOD"},
            {"payloadTypeString", "0x0d"},
            // python3 -c "import hashlib; print(hashlib.sha256(bytes([13])).hexdigest()[:16])"
            {"packetHash", "9d1e0e2d9459d065"}}}}},
        {{QStringLiteral("packet"), QStringLiteral("0e8311111122222233")},
         {{"error", "read of 9 bytes at position 2 of a 9-byte frame"}}},
        // "Alice: hello" at 1700000000 with the public channel's secret: openssl enc -aes-128-ecb -nopad for
        // the ciphertext, Python's hmac for the MAC.
        {{QStringLiteral("grptxt"), QStringLiteral("5abf1be01db21faa4c7e8b2569c87ec5"),
          QStringLiteral("110ea5773e95387b39c38bf79208ac9ad33c7e12634ecd222f406c574d866eb34fdd82")},
         {{"result",
           {{"channel", {{"secret", "5abf1be01db21faa4c7e8b2569c87ec5"}}},
            {"senderTimestamp", 1700000000},
            {"flags", 0},
            {"text", "Alice: hello"}}}}},
        {{QStringLiteral("grptxt"), QStringLiteral("9cd8fcf22a47333b591d96a2b848b73f"),
          QStringLiteral("110ea5773e95387b39c38bf79208ac9ad33c7e12634ecd222f406c574d866eb34fdd82")},
         {{"result", nullptr}}},
        {{QStringLiteral("grptxt"), QStringLiteral("5abf1be01db21faa4c7e8b2569c87ec5"), QStringLiteral("11c3")},
         {{"result", nullptr}}},
    };
    for (const auto &[args, expected] : cases)
        EXPECT_EQ(onlyLine(args), expected) << args.join(QLatin1Char(' ')).toStdString();

    // Header 0x11 is payload type 4 with route 1, and the zero after it is an empty path, so the
    // rest is the advert payload and must decode exactly as the advert command does.
    const json withAdvert = onlyLine({QStringLiteral("packet"), QStringLiteral("1100") + hilltop})["result"];
    EXPECT_EQ(withAdvert["advert"], advert);
    EXPECT_EQ(withAdvert["payloadTypeString"], "ADVERT");
}

TEST(ProbeDecoders, BadUsageExitsWithTwo) {
    // The refusals are missing arguments, non-hex digits, an odd number of digits and a path
    // length that isn't a number or exceeds one byte: 0x1ff is 511, while 255 above is accepted
    // and answers null.
    const QStringList cases[] = {{QStringLiteral("lpp")},
                                 {QStringLiteral("lpp"), QStringLiteral("0g")},
                                 {QStringLiteral("packet"), QStringLiteral("abc")},
                                 {QStringLiteral("advert")},
                                 {QStringLiteral("path"), QStringLiteral("0x1ff"), QStringLiteral("00")},
                                 {QStringLiteral("path"), QStringLiteral("12")},
                                 {QStringLiteral("path"), QStringLiteral("x"), QStringLiteral("00")},
                                 {QStringLiteral("grptxt")},
                                 {QStringLiteral("grptxt"), QStringLiteral("00")},
                                 {QStringLiteral("grptxt"), QStringLiteral("zz"), QStringLiteral("00")},
                                 {QStringLiteral("grptxt"), QStringLiteral("00"), QStringLiteral("0")}};
    for (const auto &args : cases) {
        const ProbeRun run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.lines.empty());
        // The usage line names the command, taken from the first argument, so a case here can't be
        // an empty list.
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("usage: trellune-probe ") + args[0]));
    }
}
