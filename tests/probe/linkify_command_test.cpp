/*
 * Checks how the probe splits a message text into spans such as plain text, mentions, links, cards
 * and coordinates, each with the values parsed from it. The spans come in reading order and keep
 * the text as typed, so joined together they give back the input. Output is compared byte for
 * byte, which fixes key order and number format too.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

namespace {

const QString kKeyHex = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

TEST(LinkifyCommand, PrintsTheSpansWithTheirParsedValues) {
    struct Case {
        QStringList args;
        QByteArray output;
    };
    // A mention of the own name is marked "self", but not in an outgoing message. Schemes match in
    // any case, and the span keeps the capitals. A card's text stays percent-encoded while its
    // name and region are decoded. A bare key in angle brackets gives type 0 and a placeholder
    // name. Latitude ends at 90 inclusive: 90.000 is a position, 90.123 stays text. A text
    // starting with a minus is not mistaken for an option.
    const std::vector<Case> cases = {
        {{QStringLiteral("hi @[Bob] and @[Ann]"), QStringLiteral("--own-name"), QStringLiteral("Bob")},
         R"({"result":[{"kind":"text","text":"hi "},{"kind":"mention","text":"@[Bob]","name":"Bob","self":true},)"
         R"({"kind":"text","text":" and "},{"kind":"mention","text":"@[Ann]","name":"Ann"}]})"},
        {{QStringLiteral("hi @[Bob]"), QStringLiteral("--outgoing"), QStringLiteral("--own-name"),
          QStringLiteral("Bob")},
         R"({"result":[{"kind":"text","text":"hi "},{"kind":"mention","text":"@[Bob]","name":"Bob"}]})"},
        {{QStringLiteral("https://example.org/a a@b.io #camp TRELLUNE://x")},
         R"({"result":[{"kind":"url","text":"https://example.org/a"},{"kind":"text","text":" "},)"
         R"({"kind":"email","text":"a@b.io"},{"kind":"text","text":" "},{"kind":"hashtag","text":"#camp"},)"
         R"({"kind":"text","text":" "},{"kind":"appLink","text":"TRELLUNE://x"}]})"},
        {{QStringLiteral(
             "trellune://channel/add?name=%23hike&secret=00112233445566778899aabbccddeeff&region_scope=%23eu")},
         R"({"result":[{"kind":"channelCard","text":"trellune://channel/add?name=%23hike&secret=)"
         R"(00112233445566778899aabbccddeeff&region_scope=%23eu","name":"#hike",)"
         R"("secret":"00112233445566778899aabbccddeeff","regionScope":"#eu"}]})"},
        {{QStringLiteral("<") + kKeyHex + QStringLiteral(">")},
         R"({"result":[{"kind":"contactCard","text":"<)" + kKeyHex.toLatin1() + R"(>","publicKey":")" +
             kKeyHex.toLatin1() + R"(","type":0,"name":"Unknown Name"}]})"},
        {{QStringLiteral("-36.848461,174.763336")},
         R"({"result":[{"kind":"latLong","text":"-36.848461,174.763336","latitude":-36.848461,)"
         R"("longitude":174.763336}]})"},
        {{QStringLiteral("91.123,10.123")}, R"({"result":[{"kind":"text","text":"91.123,10.123"}]})"},
        {{QStringLiteral("90.123,10.123")}, R"({"result":[{"kind":"text","text":"90.123,10.123"}]})"},
        {{QStringLiteral("90.000,10.123")},
         R"({"result":[{"kind":"latLong","text":"90.000,10.123","latitude":90.0,"longitude":10.123}]})"},
        {{QStringLiteral("")}, R"({"result":[]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The text is one argument, spaces included, as no shell splits it. An empty text is still
        // an argument and gives an empty list.
        const auto run = runProbe(QStringList{QStringLiteral("linkify")} + c.args);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.rawLines.size(), 1);
        EXPECT_EQ(run.rawLines[0], c.output);
    }
}

// Refused are no text at all, a second text, and --own-name without its value.
TEST(LinkifyCommand, TakesOneTextAndKnownOptions) {
    EXPECT_EQ(runProbe({QStringLiteral("linkify")}).exitCode, 2);
    EXPECT_EQ(runProbe({QStringLiteral("linkify"), QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    EXPECT_EQ(runProbe({QStringLiteral("linkify"), QStringLiteral("a"), QStringLiteral("--own-name")}).exitCode, 2);
}

} // namespace
