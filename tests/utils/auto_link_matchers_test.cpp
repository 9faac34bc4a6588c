/*
 * Pins down how a message is cut into spans: mentions, links, e-mail addresses, hashtags, cards,
 * positions and the plain text between them. The cases show two stages: a combined expression
 * takes a piece out of the text, and the first matcher whose pattern occurs in that piece builds
 * the span. Tables of texts run through one helper, and the results are compared either as one
 * readable string or field by field. The later tests cover what must hold for any cut: pieces that
 * no matcher takes stay as text, and the spans joined together give the message back.
 */
#include "utils/auto_link_matchers.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Kind = AutoLinkSpan::Kind;

// 64 hexadecimal digits, which is 32 bytes. The first 63 of them serve as the near miss that must
// not become a card.
const QString kKeyHex = QStringLiteral("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");

// The spans as "kind[text]" joined by " ", so a table row reads as the result.
QString describe(const QList<AutoLinkSpan> &spans) {
    // "hi @[Bob]" reads as "text[hi ] mention[@[Bob]]". No spans give an empty string, which is
    // what the row with the empty text expects.
    QStringList parts;
    for (const auto &span : spans)
        parts.append(AutoLinkSpan::kindName(span.kind) + QLatin1Char('[') + span.text + QLatin1Char(']'));
    return parts.join(QLatin1Char(' '));
}

// The defaults stand for a received text with no own name, in which a mention is not marked as the
// own node.
QList<AutoLinkSpan> spansOf(const QString &text, bool outgoing = false, const QString &ownName = {}) {
    return AutoLinkMatchers::spans(text, outgoing, ownName);
}

TEST(AutoLinkMatchers, EachMatcherAndTheDispatchOrder) {
    // A near miss falls back by one step. A channel link with a capital scheme, without a secret
    // or with the secret "0g" is still an app link, only not a card. A hashtag that follows a
    // letter, or starts or ends with a hyphen, becomes plain text, and so does a key that is one
    // digit short.
    const struct {
        const char *what;
        QString text;
        QString spans;
    } cases[] = {
        {"plain text", QStringLiteral("hello there"), QStringLiteral("text[hello there]")},
        {"empty text", QStringLiteral(""), QStringLiteral("")},
        {"a mention and the rest", QStringLiteral("@[Bob] how are you"),
         QStringLiteral("mention[@[Bob]] text[ how are you]")},
        {"a mention with blanks and an empty one", QStringLiteral("@[Ada King] @[]"),
         QStringLiteral("mention[@[Ada King]] text[ ] mention[@[]]")},
        {"a web link", QStringLiteral("see https://www.example.org/a?b=1 now"),
         QStringLiteral("text[see ] url[https://www.example.org/a?b=1] text[ now]")},
        {"a web link in capitals", QStringLiteral("HTTP://EXAMPLE.ORG"), QStringLiteral("url[HTTP://EXAMPLE.ORG]")},
        // The first matcher whose pattern occurs anywhere in the piece builds it.
        {"a web link holding a mention", QStringLiteral("https://example.org/@[x]"),
         QStringLiteral("mention[https://example.org/@[x]]")},
        {"an e-mail address inside a web link", QStringLiteral("https://example.org/?to=a.b@example.com"),
         QStringLiteral("url[https://example.org/?to=a.b@example.com]")},
        {"an e-mail address", QStringLiteral("mail a.b+c@example.co.uk."),
         QStringLiteral("text[mail ] email[a.b+c@example.co.uk] text[.]")},
        {"a hashtag at the start and after a blank", QStringLiteral("#mesh and #Hike-2"),
         QStringLiteral("hashtag[#mesh] text[ and ] hashtag[#Hike-2]")},
        {"a hashtag directly after a letter", QStringLiteral("a#mesh"), QStringLiteral("text[a#mesh]")},
        {"a tag starting or ending with a hyphen", QStringLiteral("#-mesh #mesh-"),
         QStringLiteral("text[#-mesh #mesh-]")},
        {"an app link", QStringLiteral("trellune://contact/add?name=A"),
         QStringLiteral("appLink[trellune://contact/add?name=A]")},
        {"a channel link in capitals is a link, not a card",
         QStringLiteral("TRELLUNE://channel/add?name=a&secret=00112233445566778899aabbccddeeff"),
         QStringLiteral("appLink[TRELLUNE://channel/add?name=a&secret=00112233445566778899aabbccddeeff]")},
        {"a channel link without a secret", QStringLiteral("trellune://channel/add?name=a"),
         QStringLiteral("appLink[trellune://channel/add?name=a]")},
        {"a channel link whose secret is not hexadecimal", QStringLiteral("trellune://channel/add?name=a&secret=0g"),
         QStringLiteral("appLink[trellune://channel/add?name=a&secret=0g]")},
        {"a channel card",
         QStringLiteral("join trellune://channel/add?name=%23hike&secret=00112233445566778899aabbccddeeff"),
         QStringLiteral(
             "text[join ] channelCard[trellune://channel/add?name=%23hike&secret=00112233445566778899aabbccddeeff]")},
        {"a contact card", QStringLiteral("<") + kKeyHex + QStringLiteral(":2:Hill top>"),
         QStringLiteral("contactCard[<") + kKeyHex + QStringLiteral(":2:Hill top>]")},
        {"a key of 63 digits is no card", QStringLiteral("<") + kKeyHex.left(63) + QStringLiteral(">"),
         QStringLiteral("text[<") + kKeyHex.left(63) + QStringLiteral(">]")},
    };
    // The checks do not stop the loop, so one run reports each row that differs, by its
    // description.
    for (const auto &c : cases) {
        EXPECT_EQ(describe(spansOf(c.text)), c.spans) << c.what;
    }
}

// Both numbers need at least three decimals, except that a longitude of 180 may stand bare:
// "0.000,180" is a position, "10.123,180.5" is not. The latitude ends at 90, so "90.000" passes
// and "90.123" does not. A plus sign is accepted, and so is a blank or a tab after the comma.
TEST(AutoLinkMatchers, PositionsNeedThreeDecimalsAndTheGlobesRange) {
    const struct {
        QString text;
        bool position;
        // Rows that are no position leave both coordinates at 0; the loop moves on before it would
        // compare them.
        double latitude = 0;
        double longitude = 0;
    } cases[] = {
        {QStringLiteral("-36.848461,174.763336"), true, -36.848461, 174.763336},
        {QStringLiteral("12.345, -7.890"), true, 12.345, -7.89},
        {QStringLiteral("+12.345,\t+7.890"), true, 12.345, 7.89},
        {QStringLiteral("12.34,5.678"), false},
        {QStringLiteral("12.345,5.67"), false},
        {QStringLiteral("89.999,180.000"), true, 89.999, 180},
        {QStringLiteral("0.000,180"), true, 0, 180},
        {QStringLiteral("10.123,180.5"), false},
        {QStringLiteral("10.123,181.000"), false},
        // Not part of a longer number, on either side.
        {QStringLiteral("91.123,10.123"), false},
        {QStringLiteral("191.123,10.123"), false},
        {QStringLiteral("5.12.345,10.123"), false},
        {QStringLiteral("12.345,10.1234567.8"), false},
        {QStringLiteral("12.345,10.123."), true, 12.345, 10.123},
        // A latitude of 90 only with zero decimals.
        {QStringLiteral("90.123,10.123"), false},
        {QStringLiteral("90.000,10.123"), true, 90, 10.123},
        {QStringLiteral("-90.0000,-10.123"), true, -90, -10.123},
    };
    for (const auto &c : cases) {
        const auto spans = spansOf(c.text);
        // Only the first span is looked at, which is enough because each accepted row begins with
        // its position.
        const bool isPosition = !spans.isEmpty() && spans[0].kind == Kind::LatLong;
        EXPECT_EQ(isPosition, c.position) << c.text.toStdString() << ": " << describe(spans).toStdString();
        // Leaves out refused rows, which have no coordinates to compare, and rows that have
        // already failed the check above.
        if (!isPosition || !c.position) continue;
        // A closing full stop belongs to the sentence, not to the number: "12.345,10.123." must
        // give a span without its last character.
        EXPECT_EQ(spans[0].text, c.text.endsWith(u'.') ? c.text.chopped(1) : c.text);
        // A missing coordinate turns into -999, which no row expects, so it shows up as a failed
        // comparison.
        EXPECT_DOUBLE_EQ(spans[0].latitude.value_or(-999), c.latitude) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(spans[0].longitude.value_or(-999), c.longitude) << c.text.toStdString();
    }
}

// A refused candidate must not split the text either: everything up to the hashtag, the blank
// included, stays one text span.
TEST(AutoLinkMatchers, ARejectedPositionLetsTheScanGoOnFromTheNextCharacter) {
    // "1.123,10.123" inside "91.123,10.123" is refused; the hashtag after it is still found.
    EXPECT_EQ(describe(spansOf(QStringLiteral("at 91.123,10.123 #camp 12.345,6.789"))),
              QStringLiteral("text[at 91.123,10.123 ] hashtag[#camp] text[ ] latLong[12.345,6.789]"));
}

// A mention counts as the own node if the text was received and the name is equal, case included:
// "bob" does not match "Bob". In an outgoing text even the equal name is not marked.
TEST(AutoLinkMatchers, MentionsNameTheOwnNodeOnlyInReceivedTexts) {
    const struct {
        bool outgoing;
        QString ownName;
        bool self;
    } cases[] = {
        {false, QStringLiteral("Bob"), true},
        {true, QStringLiteral("Bob"), false},
        {false, QStringLiteral("bob"), false},
        {false, QStringLiteral(""), false},
    };
    for (const auto &c : cases) {
        const auto spans = spansOf(QStringLiteral("hi @[Bob]"), c.outgoing, c.ownName);
        // The text splits into "hi " and the mention, so the mention has index 1. The assertion
        // keeps the indexing below within the list.
        ASSERT_EQ(spans.size(), 2);
        EXPECT_EQ(spans[1].name, QStringLiteral("Bob"));
        EXPECT_EQ(spans[1].self, c.self) << c.outgoing << " " << c.ownName.toStdString();
    }
    // The name is the piece without its first two characters and its last one.
    EXPECT_EQ(spansOf(QStringLiteral("https://example.org/@[x]"))[0].name, QStringLiteral("tps://example.org/@[x"));
}

TEST(AutoLinkMatchers, CardsCarryTheirParsedValues) {
    // The values are decoded as in a query string: "%23" becomes "#" and "+" becomes a blank, so
    // "%23hike+club" is "#hike club". The secret is written with capital digits here and must give
    // the same bytes as in small ones.
    const auto channel = spansOf(QStringLiteral(
        "trellune://channel/add?name=%23hike+club&secret=00112233445566778899AABBCCDDEEFF&region_scope=%23europe"));
    ASSERT_EQ(channel.size(), 1);
    EXPECT_EQ(channel[0].kind, Kind::ChannelCard);
    EXPECT_EQ(channel[0].name, QStringLiteral("#hike club"));
    EXPECT_EQ(channel[0].secret, QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    EXPECT_EQ(channel[0].regionScope, QStringLiteral("#europe"));

    // A missing part and an empty one differ. Without a name part the name is "Unknown Name", with
    // nothing after the second colon it is empty, and without a type the type is 0. A "<" may
    // stand inside the name; the closing ">" is not part of it.
    const struct {
        QString text;
        int type;
        QString name;
    } contacts[] = {
        {QStringLiteral("<") + kKeyHex + QStringLiteral(">"), 0, QStringLiteral("Unknown Name")},
        {QStringLiteral("<") + kKeyHex.toUpper() + QStringLiteral(":3>"), 3, QStringLiteral("Unknown Name")},
        {QStringLiteral("<") + kKeyHex + QStringLiteral(":1:>"), 1, QStringLiteral("")},
        {QStringLiteral("<") + kKeyHex + QStringLiteral(":2:Hill <top>"), 2, QStringLiteral("Hill <top")},
    };
    for (const auto &c : contacts) {
        const auto spans = spansOf(c.text);
        ASSERT_FALSE(spans.isEmpty());
        ASSERT_EQ(spans[0].kind, Kind::ContactCard) << c.text.toStdString();
        // Each row carries the same key, one of them in capitals, so all must decode to the same
        // bytes.
        EXPECT_EQ(spans[0].publicKey, QByteArray::fromHex(kKeyHex.toLatin1()));
        EXPECT_EQ(spans[0].type, c.type);
        EXPECT_EQ(spans[0].name, c.name);
    }
}

// The patterns read as ECMAScript reads them, not as PCRE2 would by default.
TEST(AutoLinkMatchers, PatternsKeepTheirECMAScriptReading) {
    const struct {
        const char *what;
        QString text;
        QString spans;
    } cases[] = {
        {"\".\" stops at a carriage return", QStringLiteral("@[a\rb]"), QStringLiteral("text[@[a\rb]]")},
        {"\".\" stops at the line separator", QStringLiteral("@[a\u2028b]"), QStringLiteral("text[@[a\u2028b]]")},
        {"\".\" stops at the paragraph separator", QStringLiteral("@[a\u2029b]"), QStringLiteral("text[@[a\u2029b]]")},
        {"\".\" takes the next-line character", QStringLiteral("@[a\u0085b]"), QStringLiteral("mention[@[a\u0085b]]")},
        {"a no-break space is white space", QStringLiteral("12.345,\u00A0-7.890"),
         QStringLiteral("latLong[12.345,\u00A0-7.890]")},
        {"the long s is not an s", QStringLiteral("http\u017F://example.org"),
         QStringLiteral("text[http\u017F://example.org]")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describe(spansOf(c.text)), c.spans) << c.what;
    }
}

TEST(AutoLinkMatchers, APieceNoMatcherFindsAgainStaysAsText) {
    // The combined expression takes "#ab-" (a boundary lies between "-" and
    // "_"); alone, the hashtag pattern finds nothing in it. The piece is shown
    // as it is rather than left out.
    ASSERT_EQ(AutoLinkMatchers::combinedExpression().match(QStringLiteral("#ab-_ x")).captured(),
              QStringLiteral("#ab-"));
    // The refused piece "#ab-" and the rest "_ x" come out as one text span, not as two
    // neighbouring ones.
    EXPECT_EQ(describe(spansOf(QStringLiteral("#ab-_ x"))), QStringLiteral("text[#ab-_ x]"));
}

TEST(AutoLinkMatchers, TheSpansJoinBackToTheText) {
    // Mixes seven kinds of links with plain text. It ends in a refused position, so a tail dropped
    // after the last match would show, and U+2028 checks that a line separator survives.
    const QString text = QStringLiteral("Hi @[Bob], see https://example.org or mail a@b.io; #camp at 12.345,6.789 <") +
                         kKeyHex + QStringLiteral(":1:Ann> trellune://x \u2028 91.123,10.123");
    QString joined;
    for (const auto &span : spansOf(text))
        joined += span.text;
    EXPECT_EQ(joined, text);
}

// This reading is looser than the matcher above. It takes the first and the last of the parts
// between commas, so "1,2,3" gives 1 and 3, and a single number serves as both. Three decimals are
// not required. Text that is no number, or no text, gives no position.
TEST(AutoLinkMatchers, PositionTextsParseAsTheMapMenuReadsThem) {
    EXPECT_EQ(AutoLinkMatchers::parsePosition(QStringLiteral("12.345, -7.890")), std::pair(12.345, -7.89));
    EXPECT_EQ(AutoLinkMatchers::parsePosition(QStringLiteral("1,2,3")), std::pair(1.0, 3.0));
    EXPECT_EQ(AutoLinkMatchers::parsePosition(QStringLiteral("12.345")), std::pair(12.345, 12.345));
    EXPECT_EQ(AutoLinkMatchers::parsePosition(QStringLiteral("<key>")), std::nullopt);
    EXPECT_EQ(AutoLinkMatchers::parsePosition(QString()), std::nullopt);
}

} // namespace
