#pragma once

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstddef>

// Protocol code tables and application constants. Read a value through its
// table, as in `Constants::commandCodes.appStart`; every table is a
// compile-time constant, so its fields also serve as `case` labels.
//
// The command, response, push and error codes are each listed once, in one
// list below; the table's fields and the list of its values are both made
// from that list, and a value that appears twice in a table (or in both the
// response and the push table, which share byte 0 of a received frame) stops
// the build.
namespace Constants {

// True when no value of `values` appears twice.
template <std::size_t N> constexpr bool codesAreDistinct(std::array<int, N> values) {
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

template <std::size_t N, std::size_t M>
constexpr std::array<int, N + M> joinCodes(const std::array<int, N> &a, const std::array<int, M> &b) {
    std::array<int, N + M> out{};
    std::copy(a.begin(), a.end(), out.begin());
    std::copy(b.begin(), b.end(), out.begin() + N);
    return out;
}

// Byte 0 of every frame the application sends.
#define TRELLUNE_COMMAND_CODES(X)                                                                                      \
    X(appStart, 1)                                                                                                     \
    X(sendTxtMsg, 2)                                                                                                   \
    X(sendChannelTxtMsg, 3)                                                                                            \
    X(getContacts, 4)                                                                                                  \
    X(getDeviceTime, 5)                                                                                                \
    X(setDeviceTime, 6)                                                                                                \
    X(sendSelfAdvert, 7)                                                                                               \
    X(setAdvertName, 8)                                                                                                \
    X(addUpdateContact, 9)                                                                                             \
    X(syncNextMessage, 10)                                                                                             \
    X(setRadioParams, 11)                                                                                              \
    X(setTxPower, 12)                                                                                                  \
    X(resetPath, 13)                                                                                                   \
    X(setAdvertLatLon, 14)                                                                                             \
    X(removeContact, 15)                                                                                               \
    X(shareContact, 16)                                                                                                \
    X(exportContact, 17)                                                                                               \
    X(importContact, 18)                                                                                               \
    X(reboot, 19)                                                                                                      \
    X(getBatteryVoltage, 20)                                                                                           \
    X(deviceQuery, 22)                                                                                                 \
    X(exportPrivateKey, 23)                                                                                            \
    X(importPrivateKey, 24)                                                                                            \
    X(sendLogin, 26)                                                                                                   \
    X(sendStatusReq, 27)                                                                                               \
    X(getContactByKey, 30)                                                                                             \
    X(getChannel, 31)                                                                                                  \
    X(setChannel, 32)                                                                                                  \
    X(signStart, 33)                                                                                                   \
    X(signData, 34)                                                                                                    \
    X(signFinish, 35)                                                                                                  \
    X(sendTracePath, 36)                                                                                               \
    X(setDevicePin, 37)                                                                                                \
    X(setOtherParams, 38)                                                                                              \
    X(sendTelemetryReq, 39)                                                                                            \
    X(getCustomVars, 40)                                                                                               \
    X(setCustomVar, 41)                                                                                                \
    X(getAdvertPath, 42)                                                                                               \
    X(sendBinaryReq, 50)                                                                                               \
    X(factoryReset, 51)                                                                                                \
    X(setFloodScope, 54)                                                                                               \
    X(sendControlData, 55)                                                                                             \
    X(getStats, 56)                                                                                                    \
    X(sendAnonReq, 57)                                                                                                 \
    X(setAutoAddConfig, 58)                                                                                            \
    X(getAutoAddConfig, 59)                                                                                            \
    X(getAllowedRepeatFreq, 60)                                                                                        \
    X(setPathHashMode, 61)                                                                                             \
    X(setDefaultFloodScope, 63)                                                                                        \
    X(getDefaultFloodScope, 64)                                                                                        \
    X(runCliCommand, 66)                                                                                               \
    X(playRtttl, 99)

// Byte 0 of a response frame.
#define TRELLUNE_RESPONSE_CODES(X)                                                                                     \
    X(ok, 0)                                                                                                           \
    X(err, 1)                                                                                                          \
    X(contactsStart, 2)                                                                                                \
    X(contact, 3)                                                                                                      \
    X(endOfContacts, 4)                                                                                                \
    X(selfInfo, 5)                                                                                                     \
    X(sent, 6)                                                                                                         \
    X(contactMsgRecv, 7)                                                                                               \
    X(channelMsgRecv, 8)                                                                                               \
    X(currTime, 9)                                                                                                     \
    X(noMoreMessages, 10)                                                                                              \
    X(exportContact, 11)                                                                                               \
    X(battAndStorage, 12)                                                                                              \
    X(deviceInfo, 13)                                                                                                  \
    X(privateKey, 14)                                                                                                  \
    X(disabled, 15)                                                                                                    \
    X(contactMsgRecvV3, 16)                                                                                            \
    X(channelMsgRecvV3, 17)                                                                                            \
    X(channelInfo, 18)                                                                                                 \
    X(signStart, 19)                                                                                                   \
    X(signature, 20)                                                                                                   \
    X(customVars, 21)                                                                                                  \
    X(advertPath, 22)                                                                                                  \
    X(tuningParams, 23)                                                                                                \
    X(stats, 24)                                                                                                       \
    X(autoAddConfig, 25)                                                                                               \
    X(allowedRepeatFreq, 26)                                                                                           \
    X(channelDataRecv, 27)                                                                                             \
    X(defaultFloodScope, 28)                                                                                           \
    X(cliReply, 29)

// Byte 0 of an unsolicited frame. 132 and 134 are not used.
#define TRELLUNE_PUSH_CODES(X)                                                                                         \
    X(advert, 128)                                                                                                     \
    X(pathUpdated, 129)                                                                                                \
    X(sendConfirmed, 130)                                                                                              \
    X(msgWaiting, 131)                                                                                                 \
    X(loginSuccess, 133)                                                                                               \
    X(statusResponse, 135)                                                                                             \
    X(logRxData, 136)                                                                                                  \
    X(traceData, 137)                                                                                                  \
    X(newAdvert, 138)                                                                                                  \
    X(telemetryResponse, 139)                                                                                          \
    X(binaryResponse, 140)                                                                                             \
    X(pathDiscoveryResponse, 141)                                                                                      \
    X(controlData, 142)                                                                                                \
    X(contactDeleted, 143)                                                                                             \
    X(contactsFull, 144)

// The code byte of response 1.
#define TRELLUNE_ERROR_CODES(X)                                                                                        \
    X(unsupportedCmd, 1)                                                                                               \
    X(notFound, 2)                                                                                                     \
    X(tableFull, 3)                                                                                                    \
    X(badState, 4)                                                                                                     \
    X(fileIoError, 5)                                                                                                  \
    X(illegalArg, 6)

// Makes the holder type `Holder` (one int field per entry of LIST), its
// constant `table`, and `tableValues`: every value of the list, in order.
#define TRELLUNE_CODE_FIELD(name, value) int name = value;
#define TRELLUNE_CODE_VALUE(name, value) value,
#define TRELLUNE_CODE_TABLE(Holder, table, LIST)                                                                       \
    struct Holder {                                                                                                    \
        LIST(TRELLUNE_CODE_FIELD)                                                                                      \
    };                                                                                                                 \
    inline constexpr Holder table{};                                                                                   \
    inline constexpr std::array table##Values = std::to_array<int>({LIST(TRELLUNE_CODE_VALUE)});                       \
    static_assert(codesAreDistinct(table##Values), "a code of " #table " is defined twice");

TRELLUNE_CODE_TABLE(CommandCodes, commandCodes, TRELLUNE_COMMAND_CODES)
TRELLUNE_CODE_TABLE(ResponseCodes, responseCodes, TRELLUNE_RESPONSE_CODES)
TRELLUNE_CODE_TABLE(PushCodes, pushCodes, TRELLUNE_PUSH_CODES)
TRELLUNE_CODE_TABLE(ErrorCodes, errorCodes, TRELLUNE_ERROR_CODES)

static_assert(codesAreDistinct(joinCodes(responseCodesValues, pushCodesValues)),
              "a code is defined both as a response and as a push code");

// Text type byte of direct messages.
struct TxtTypes {
    int plain = 0;
    int cliData = 1;
    // Carries the 4-byte key prefix of its author (room-server posts).
    int signedPlain = 2;
    // A command line sent to a chat-user contact.
    int chatCliData = 3;
};
inline constexpr TxtTypes txtTypes{};

// Node types in adverts and contacts.
struct AdvTypes {
    int none = 0;
    int chat = 1;
    int repeater = 2;
    int room = 3;
    int sensor = 4;
};
inline constexpr AdvTypes advTypes{};

// The kind byte of the self-advert command.
struct SelfAdvertTypes {
    int zeroHop = 0;
    int flood = 1;
};
inline constexpr SelfAdvertTypes selfAdvertTypes{};

struct AdvertLocationPolicies {
    int none = 0;
    int share = 1;
};
inline constexpr AdvertLocationPolicies advertLocationPolicies{};

// Bits of the auto-add flags byte.
struct AutoAddConfigFlags {
    int overwriteOldest = 1;
    int chat = 2;
    int repeater = 4;
    int roomServer = 8;
    int sensor = 16;
};
inline constexpr AutoAddConfigFlags autoAddConfigFlags{};

struct Telemetry {
    // The Cayenne LPP channel on which a node reports its own readings.
    int selfChannel = 1;
};
inline constexpr Telemetry telemetry{};

// Values of each 2-bit group of the telemetry-modes byte.
struct TelemetryModes {
    int deny = 0;
    int allowFlags = 1;
    int allowAll = 2;
};
inline constexpr TelemetryModes telemetryModes{};

// Permissions a contact may be granted; a contact's flags byte holds them
// shifted left by one (bit 0 is the favourite flag).
struct TelemetryPermissions {
    int base = 1;
    int location = 2;
    int environment = 4;
    int remoteCli = 8;
};
inline constexpr TelemetryPermissions telemetryPermissions{};

// The permission byte of a remote node's access list: the role in bits 0-1
// and two alert bits.
struct AclPermissions {
    int guest = 0;
    int readOnly = 1;
    int readWrite = 2;
    int admin = 3;
    int recvAlertsLo = 64;
    int recvAlertsHi = 128;
};
inline constexpr AclPermissions aclPermissions{};

// First byte of a binary request.
struct BinaryRequestTypes {
    int accessList = 5;
    int neighbours = 6;
    int ownerInfo = 7;
};
inline constexpr BinaryRequestTypes binaryRequestTypes{};

// First byte of an anonymous request.
struct AnonReqTypes {
    int regions = 1;
    int ownerInfo = 2;
};
inline constexpr AnonReqTypes anonReqTypes{};

struct ControlTypes {
    // The high nibble of a control payload that answers a node-discover request.
    int nodeDiscoverResponse = 0x90;
};
inline constexpr ControlTypes controlTypes{};

struct StatsTypes {
    int radio = 1;
};
inline constexpr StatsTypes statsTypes{};

// The first byte of a serial or TCP frame.
struct SerialFrameTypes {
    int incoming = '>';
    int outgoing = '<';
};
inline constexpr SerialFrameTypes serialFrameTypes{};

struct Ble {
    // The radio's UART-style service; also the scan filter.
    const char *serviceUuid = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
    // Written with the application's frames.
    const char *rxCharacteristicUuid = "6E400002-B5A3-F393-E0A9-E50E24DCCA9E";
    // Its notifications carry the radio's frames.
    const char *txCharacteristicUuid = "6E400003-B5A3-F393-E0A9-E50E24DCCA9E";
};
inline constexpr Ble ble{};

// The choices offered by the radio settings, in the order offered.
struct LoRaSettings {
    // kHz; the four large values come after 500.
    std::array<double, 14> bandwidths{7.8,   10.4,  15.6,  20.8,    31.25,  41.7,  62.5,
                                      125.0, 250.0, 500.0, 203.125, 406.25, 812.5, 1625.0};
    std::array<int, 4> codingRates{5, 6, 7, 8};
    std::array<int, 8> spreadingFactors{5, 6, 7, 8, 9, 10, 11, 12};
};
inline constexpr LoRaSettings loraSettings{};

struct DeveloperMode {
    // bcrypt ("$2a$", cost 12) of the password that unlocks the developer menu; a build setting
    // (TRELLUNE_DEVELOPER_PASSWORD_HASH), not a literal of the code.
    const char *passwordHash;
};
extern const DeveloperMode developerMode;

// The 16-byte pre-shared key of the built-in public channel.
const QByteArray &publicChannelSecret();

// The built-in map tile layers, Constants::map(), are in constants_map.h.

} // namespace Constants
