/*
 * Checks the JSON that RecordJson makes from packet records, from a companion error and from the
 * std::any argument of an event. Values are built directly, with no frame decoding. Where whole
 * objects are compared, key order and spacing do not matter, but a missing or extra key fails the
 * test.
 */
#include "exceptions/companion_error_exception.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contacts_full_push.h"
#include "packets/device_info_response.h"
#include "packets/trace_data_push.h"
#include "record_test_support.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(RecordJson, FieldsKeepTheirNamesBytesAreLowercaseHexAbsentOptionalsAreLeftOut) {
    const ContactMessageRecvResponse message{.pubKeyPrefix = QByteArray::fromHex("ABCDEF012345"),
                                             .pathLen = 255,
                                             .txtType = 0,
                                             .senderTimestamp = 1700000000,
                                             .roomPostAuthorPubKeyPrefix = std::nullopt,
                                             .text = QStringLiteral("héllo"),
                                             .snr = -3.0};
    // The empty author prefix must have no key at all: writing it as null would make the two
    // objects differ.
    EXPECT_EQ(RecordJson::toJson(message), json::parse(R"({"pubKeyPrefix": "abcdef012345", "pathLen": 255,
        "txtType": 0, "senderTimestamp": 1700000000, "text": "héllo", "snr": -3.0})"));

    DeviceInfoResponse info;
    info.firmwareProtocolVersion = 1;
    info.manufacturerModel = QStringLiteral("model");
    const json infoJson = RecordJson::toJson(info);
    EXPECT_FALSE(infoJson.contains("firmwareVersion"));
    EXPECT_FALSE(infoJson.contains("clientRepeat"));
    EXPECT_EQ(infoJson.at("manufacturerModel"), "model");
}

TEST(RecordJson, SignedBytesAndEmptyRecords) {
    // The SNR values are signed bytes, so -8 must come out as the number -8, not as 248 or as a
    // character.
    const TraceDataPush trace{2, 0, 7, QByteArray::fromHex("a1b2"), {-8, 12}, -1};
    EXPECT_EQ(RecordJson::toJson(trace), json::parse(R"({"pathLen": 2, "flags": 0, "tag": 7, "pathHashes": "a1b2",
        "pathSnrs": [-8, 12], "lastSnr": -1})"));
    EXPECT_EQ(RecordJson::toJson(ContactsFullPush{}), json::object());
}

TEST(RecordJson, ErrorResponseCarriesItsText) {
    EXPECT_EQ(RecordJson::toJson(CompanionErrorException(9)),
              json::parse(R"({"errorCode": 9, "text": "Unknown Error: 9"})"));
    // Without a code there is no errorCode key, and the text ends before the colon.
    EXPECT_EQ(RecordJson::toJson(CompanionErrorException()), json::parse(R"({"text": "Unknown Error"})"));
}

TEST(RecordJson, EventArguments) {
    EXPECT_EQ(RecordJson::fromEventArgument(std::any()), std::nullopt);
    EXPECT_EQ(RecordJson::fromEventArgument(std::any(CompanionErrorException(6))),
              json::parse(R"({"errorCode": 6, "text": "Illegal Arg"})"));
    // An empty std::any gives nothing, but one holding an unsupported type, here an int, must
    // throw.
    EXPECT_THROW(RecordJson::fromEventArgument(std::any(42)), std::invalid_argument);
}
