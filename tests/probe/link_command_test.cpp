/*
 * Passes links to the probe and compares the screen and arguments it says each would open. A link
 * that is malformed, incomplete or of another scheme is not an error: it prints a false result
 * with exit code 0. Raw bytes are compared, so the order of the keys counts as well. Exit code 2
 * is left for a wrong number of arguments.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

const QString kSecretHex = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kKeyHex = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

TEST(LinkCommand, PrintsWhatEachLinkWouldOpen) {
    // The JSON travels inside a query value, so its quotes, braces and commas are percent-encoded
    // first.
    const QString setup = QString::fromLatin1(QUrl::toPercentEncoding(
        QStringLiteral(R"({"title":"Club","contacts":[{"type":2,"name":"Hill","public_key":"%1"}]})").arg(kKeyHex)));
    struct Case {
        QString link;
        QByteArray output;
    };
    // %23 decodes to "#", which makes the name a hashtag one and read-only. The contact dialog
    // shortens the key to its first and last four bytes. The link made of bare hex is a whole
    // advert packet: header 0x11, empty path, key, four bytes, 64 bytes, then app data 0x81 (type
    // 1 with a name) and "Hill". The refused ones have a 4-byte key, a 1-byte secret, a packet
    // whose header 0x09 is not an advert's, and a web address.
    const std::vector<Case> cases = {
        {QStringLiteral("trellune://channel/add?name=%23mesh&secret=") + kSecretHex,
         R"({"result":{"screen":"CreateChannelScreen","autoCreateChannel":false,"buttonText":"Add Channel",)"
         R"("channelSecret":")" +
             kSecretHex.toLatin1() +
             R"(","generateSecretKey":false,"helpText":"Channel name can be anything you like. Only the secret key )"
             R"(must match.","icon":"add","isHashtagChannel":true,"name":"#mesh","readOnlyName":true,)"
             R"("readOnlySecret":true,"showHelpText":false,"showNameInput":true,"showSecretInput":true,)"
             R"("subtitle":"Please enter existing channel details.","title":"Add an Existing Channel"}})"},
        {QStringLiteral("trellune://contact/add?type=2&name=Hill&public_key=") + kKeyHex,
         R"({"result":{"screen":"AddContactDialog","name":"Hill","shortPublicKey":"<c0ffee00...99aabbcc>","type":2}})"},
        {QStringLiteral("trellune://companion-setup/v1?json=") + setup,
         R"({"result":{"screen":"CompanionSetupScreen","setup":{"title":"Club","contacts":[{"type":2,"name":"Hill",)"
         R"("public_key":")" +
             kKeyHex.toLatin1() + R"("}]}}})"},
        {QStringLiteral("trellune://1100") + kKeyHex + QStringLiteral("01020304") + QStringLiteral("ab").repeated(64) +
             QStringLiteral("8148696c6c"),
         R"({"result":{"screen":"AddContactScreen","addAtOnce":false,"name":"Hill","publicKeyHex":")" +
             kKeyHex.toLatin1() + R"(","type":1}})"},
        {QStringLiteral("trellune://contact/add?type=1&name=Hill&public_key=c0ffee00"), R"({"result":false})"},
        {QStringLiteral("trellune://channel/add?name=A&secret=00"), R"({"result":false})"},
        {QStringLiteral("trellune://0900") + QStringLiteral("aa").repeated(20), R"({"result":false})"},
        {QStringLiteral("https://example.org"), R"({"result":false})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const auto run = runProbe({QStringLiteral("link"), c.link});
        EXPECT_EQ(run.exitCode, 0);
        // Guards the index below; a failure here ends the test, so later links aren't tried.
        ASSERT_EQ(run.rawLines.size(), 1);
        EXPECT_EQ(run.rawLines[0], c.output);
    }
}

TEST(LinkCommand, TakesExactlyOneLink) {
    EXPECT_EQ(runProbe({QStringLiteral("link")}).exitCode, 2);
    EXPECT_EQ(
        runProbe({QStringLiteral("link"), QStringLiteral("trellune://a"), QStringLiteral("trellune://b")}).exitCode, 2);
}

} // namespace
