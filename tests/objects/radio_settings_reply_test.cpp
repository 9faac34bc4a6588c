/*
 * Reads the comma-separated radio reply and builds the matching set command. Reading normalises
 * the frequency, while the command keeps it as typed. Refusals come in two kinds, told apart by
 * exception type and message: a reply with the wrong number of parts, and four parts of which one
 * is not a number.
 */
#include "exceptions/custom_exception.h"
#include "exceptions/unexpected_response_exception.h"
#include "objects/radio_settings_reply.h"
#include "support/shown_language.h"

#include <gtest/gtest.h>

namespace {

TEST(RadioSettingsReplyTest, ReadsFourPartsWithThreeDecimalFrequency) {
    struct Case {
        const char *reply;
        RadioSettingsReply expected;
    };
    // The frequency stays text but is brought to three decimals, so 869.5 becomes "869.500" and
    // 910 becomes "910.000". Spaces around a part are dropped.
    const Case cases[] = {
        {"869.525,250,11,5", {QStringLiteral("869.525"), 250.0, 11, 5}},
        {"869.5,62.5,9,8", {QStringLiteral("869.500"), 62.5, 9, 8}},
        {" 869.5 , 203.125 ,12, 7", {QStringLiteral("869.500"), 203.125, 12, 7}},
        {"910,125,13,5", {QStringLiteral("910.000"), 125.0, 13, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(RadioSettingsReply::read(QString::fromUtf8(c.reply)), c.expected);
    }
}

TEST(RadioSettingsReplyTest, RefusesOtherFormsWithTheirTexts) {
    struct Case {
        const char *reply;
        bool unexpectedResponse;
        const char *message;
    };
    const Case cases[] = {
        {"869.525,250,11", true, "Radio settings could not be parsed."},
        {"Error: unknown command", true, "Radio settings could not be parsed."},
        {"869.525,250,11,5,1", true, "Radio settings could not be parsed."},
        {"abc,250,11,5", false, "Not a number: abc"},
        {"869.525,250,11.5,5", false, "Not a number: 11.5"},
        {"869.525,wide,11,5", false, "Not a number: wide"},
        {"inf,250,11,5", false, "Not a number: inf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        try {
            RadioSettingsReply::read(QString::fromUtf8(c.reply));
            ADD_FAILURE() << "read";
        } catch (const UnexpectedResponseException &error) {
            EXPECT_TRUE(c.unexpectedResponse);
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        } catch (const CustomException &error) {
            EXPECT_FALSE(c.unexpectedResponse);
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        }
    }
    // The refusal reads in the language shown.
    const testing_support::ShownLanguage german("de");
    try {
        RadioSettingsReply::read(QStringLiteral("abc,250,11,5"));
        ADD_FAILURE() << "read";
    } catch (const CustomException &error) {
        // Only the wording is translated; the refused part is inserted unchanged.
        EXPECT_EQ(error.message, QStringLiteral("Keine Zahl: abc"));
    }
}

TEST(RadioSettingsReplyTest, SetCommandKeepsTheTypedFrequencyAndWritesTheShortestBandwidth) {
    // A whole bandwidth keeps one decimal, 250.0. Others use the fewest digits that give the same
    // double, so 7.8 does not turn into a long fraction.
    EXPECT_EQ(RadioSettingsReply::setCommand(QStringLiteral("869.525"), 250.0, 11, 5),
              QStringLiteral("set radio 869.525,250.0,11,5"));
    EXPECT_EQ(RadioSettingsReply::setCommand(QStringLiteral("869.5"), 62.5, 9, 8),
              QStringLiteral("set radio 869.5,62.5,9,8"));
    EXPECT_EQ(RadioSettingsReply::setCommand(QStringLiteral("915"), 203.125, 7, 5),
              QStringLiteral("set radio 915,203.125,7,5"));
    EXPECT_EQ(RadioSettingsReply::setCommand(QStringLiteral("915"), 7.8, 12, 8),
              QStringLiteral("set radio 915,7.8,12,8"));
}

} // namespace
