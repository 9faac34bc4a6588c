/*
 * Turns decoded records into JSON objects. An event's std::any enters through fromEventArgument,
 * where firstMatching tests it against a list of record types and hands the match to that type's
 * toJson overload. An overload with fields to show gathers them in a Fields object: put sends a
 * field through the value overload that picks its JSON type, and the finished object converts to
 * json on return. The two list answers wrap such objects in an "items" array, and the two stats
 * records share commonStatsFields. No state is kept between calls.
 */
#include "packets/record_json.h"

#include "exceptions/companion_error_exception.h"
#include "packets/access_list_response.h"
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
#include "packets/owner_info_response.h"
#include "packets/path_discovery_response_push.h"
#include "packets/path_updated_push.h"
#include "packets/private_key_response.h"
#include "packets/repeater_neighbours_response.h"
#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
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
#include "utils/hex_util.h"

#include <stdexcept>
#include <vector>

using nlohmann::json;

namespace {
// Two digits per byte: 0x0A 0xFF becomes "0aff".
json value(const QByteArray &bytes) { return HexUtil::bytesToHex(bytes).toStdString(); }
json value(const QString &text) { return text.toStdString(); }
// Unlike a QByteArray, signed bytes stay separate numbers: {-4, 12} becomes [-4, 12].
json value(const std::vector<int8_t> &bytes) { return json(std::vector<int>(bytes.begin(), bytes.end())); }
// Takes the number types, including 8-bit integers, which come out as numbers and not as
// characters: a uint8_t of 1 gives 1.
template <typename T> json value(T number) {
    // A field type without an overload of its own stops the build here instead of slipping through
    // one of json's implicit conversions.
    static_assert(std::is_arithmetic_v<T>);
    return number;
}

// Collects the fields of one record; an absent optional field is left out.
class Fields {
public:
    // Members are set by key, so a second put with the same key replaces the first. The returned
    // reference is what lets calls be chained.
    template <typename T> Fields &put(const char *key, const T &field) {
        _json[key] = value(field);
        return *this;
    }
    // Overload resolution prefers this more specialized form for optionals. The test is for
    // presence, not for the value: a clientRepeat holding 0 is written as 0, an empty one adds no
    // member.
    template <typename T> Fields &put(const char *key, const std::optional<T> &field) {
        if (field) put(key, *field);
        return *this;
    }
    // Lets a toJson method return a chain of put calls directly; the caller gets a copy of the
    // object.
    operator json() const { return _json; }

private:
    // Starts as an object because a default json is null; a record whose fields are all absent
    // thus gives {}. This json type sorts members by key, so the order of put calls does not show
    // in the output.
    json _json = json::object();
};

// Tries the listed types from left to right. Each of them needs a complete definition and a toJson
// overload, or the template does not compile.
template <typename... Records> std::optional<json> firstMatching(const std::any &argument) {
    std::optional<json> out;
    (
        [&] {
            // The pointer form of any_cast gives null on a mismatch instead of throwing. It
            // compares the exact stored type, so a std::any holding an optional or a pointer to a
            // record does not match that record.
            if (const auto *record = std::any_cast<Records>(&argument); record && !out)
                out = RecordJson::toJson(*record);
        }(),
        ...);
    // Still empty when no listed type matched, which fromEventArgument turns into an exception.
    return out;
}
} // namespace

// Names the member after the record's field.
#define FIELD(name) put(#name, record.name)

// A new event record needs both a toJson overload and an entry in the list below; with the
// overload alone it would compile but end in the exception.
std::optional<json> RecordJson::fromEventArgument(const std::any &argument) {
    // An event without an argument is a normal case, kept apart from an argument of unknown type.
    if (!argument.has_value()) return std::nullopt;
    auto out =
        firstMatching<CompanionErrorException, ContactsStartResponse, ContactResponse, EndOfContactsResponse,
                      SelfInfoResponse, SentResponse, ContactMessageRecvResponse, ChannelMessageRecvResponse,
                      CurrentTimeResponse, ExportContactResponse, BatteryAndStorageResponse, DeviceInfoResponse,
                      PrivateKeyResponse, ChannelInfoResponse, SignStartResponse, SignatureResponse, CustomVarsResponse,
                      AdvertPath, TuningParams, StatsResponse, AutoAddConfig, AllowedRepeatFreq,
                      ChannelDataRecvResponse, DefaultFloodScopeResponse, CliReplyResponse, AdvertPush, PathUpdatedPush,
                      SendConfirmedPush, LoginSuccessPush, StatusResponsePush, LogRxDataPush, TraceDataPush,
                      TelemetryResponsePush, BinaryResponsePush, PathDiscoveryResponsePush, ControlDataPush,
                      ContactDeletedPush, ContactsFullPush>(argument);
    // The spelling of type().name() depends on the compiler, so the message serves for diagnosis
    // and not for matching.
    if (!out) throw std::invalid_argument(std::string("no JSON form for ") + argument.type().name());
    return out;
}

// FIELD(errorCode) expands to put("errorCode", record.errorCode), so the parameter has to be
// called record, and renaming a field renames its JSON member. The text comes from a method, which
// is why its key is written by hand.
json RecordJson::toJson(const CompanionErrorException &record) {
    return Fields().FIELD(errorCode).put("text", record.toString());
}

json RecordJson::toJson(const ContactsStartResponse &record) { return Fields().FIELD(count); }

json RecordJson::toJson(const ContactResponse &record) {
    return Fields()
        .FIELD(publicKey)
        .FIELD(type)
        .FIELD(flags)
        .FIELD(outPathLen)
        .FIELD(outPath)
        .FIELD(advName)
        .FIELD(lastAdvert)
        .FIELD(advLat)
        .FIELD(advLon)
        .FIELD(lastMod);
}

// The record has no fields. The empty object still tells a caller that a record came, where
// nullopt would mean that the event had no argument.
json RecordJson::toJson(const EndOfContactsResponse &) { return json::object(); }

// The keys here follow the C++ names, such as txPower. SelfInfoResponse::toJson writes tx_power
// instead, and SelfInfoResponse::fromJson reads only that second form.
json RecordJson::toJson(const SelfInfoResponse &record) {
    return Fields()
        .FIELD(type)
        .FIELD(txPower)
        .FIELD(maxTxPower)
        .FIELD(publicKey)
        .FIELD(advLat)
        .FIELD(advLon)
        .FIELD(multiAcks)
        .FIELD(advertLocationPolicy)
        .FIELD(telemetryModes)
        .FIELD(manualAddContacts)
        .FIELD(radioFreq)
        .FIELD(radioBw)
        .FIELD(radioSf)
        .FIELD(radioCr)
        .FIELD(name);
}

json RecordJson::toJson(const SentResponse &record) {
    return Fields().FIELD(sendResult).FIELD(expectedAckCrc).FIELD(suggestedTimeout);
}

json RecordJson::toJson(const ContactMessageRecvResponse &record) {
    return Fields()
        .FIELD(pubKeyPrefix)
        .FIELD(pathLen)
        .FIELD(txtType)
        .FIELD(senderTimestamp)
        .FIELD(roomPostAuthorPubKeyPrefix)
        .FIELD(text)
        .FIELD(snr);
}

json RecordJson::toJson(const ChannelMessageRecvResponse &record) {
    return Fields().FIELD(channelIdx).FIELD(pathLen).FIELD(txtType).FIELD(senderTimestamp).FIELD(text).FIELD(snr);
}

json RecordJson::toJson(const CurrentTimeResponse &record) { return Fields().FIELD(time); }

json RecordJson::toJson(const ExportContactResponse &record) { return Fields().FIELD(advert); }

json RecordJson::toJson(const BatteryAndStorageResponse &record) {
    return Fields().FIELD(batteryMilliVolts).FIELD(storageUsed).FIELD(storageTotal);
}

// A record decoded from protocol version 1 or lower has just the first six members, since the last
// three optionals stay empty.
json RecordJson::toJson(const DeviceInfoResponse &record) {
    return Fields()
        .FIELD(firmwareProtocolVersion)
        .FIELD(maxContacts)
        .FIELD(maxChannels)
        .FIELD(blePin)
        .FIELD(firmwareBuildDate)
        .FIELD(manufacturerModel)
        .FIELD(firmwareVersion)
        .FIELD(clientRepeat)
        .FIELD(pathHashMode);
}

// The whole key goes into the output: 64 bytes make 128 digits.
json RecordJson::toJson(const PrivateKeyResponse &record) { return Fields().FIELD(privateKey); }

json RecordJson::toJson(const ChannelInfoResponse &record) {
    return Fields().FIELD(channelIdx).FIELD(name).FIELD(secret);
}

json RecordJson::toJson(const SignStartResponse &record) { return Fields().FIELD(maxLength); }

json RecordJson::toJson(const SignatureResponse &record) { return Fields().FIELD(signature); }

json RecordJson::toJson(const CustomVarsResponse &record) { return Fields().FIELD(text); }

json RecordJson::toJson(const AdvertPath &record) { return Fields().FIELD(pathLen).FIELD(path); }

json RecordJson::toJson(const TuningParams &) { return json::object(); }

json RecordJson::toJson(const StatsResponse &record) { return Fields().FIELD(statsType).FIELD(data); }

json RecordJson::toJson(const AutoAddConfig &record) { return Fields().FIELD(flags).FIELD(maxHops); }

json RecordJson::toJson(const AllowedRepeatFreq &record) { return Fields().FIELD(data); }

json RecordJson::toJson(const ChannelDataRecvResponse &record) {
    return Fields().FIELD(channelIdx).FIELD(dataType).FIELD(dataLen);
}

json RecordJson::toJson(const DefaultFloodScopeResponse &record) { return Fields().FIELD(name); }

json RecordJson::toJson(const CliReplyResponse &record) { return Fields().FIELD(text); }

json RecordJson::toJson(const AdvertPush &record) { return Fields().FIELD(publicKey); }

json RecordJson::toJson(const PathUpdatedPush &record) { return Fields().FIELD(publicKey); }

json RecordJson::toJson(const SendConfirmedPush &record) { return Fields().FIELD(ackCode); }

// isAdmin is a uint8_t, so it appears as a number such as 1 and not as true.
json RecordJson::toJson(const LoginSuccessPush &record) {
    return Fields()
        .FIELD(isAdmin)
        .FIELD(pubKeyPrefix)
        .FIELD(clockAtLogin)
        .FIELD(aclPermissions)
        .FIELD(firmwareVerLevel);
}

json RecordJson::toJson(const StatusResponsePush &record) { return Fields().FIELD(pubKeyPrefix).FIELD(data); }

// snr was already divided by 4 in decode and is written in dB.
json RecordJson::toJson(const LogRxDataPush &record) { return Fields().FIELD(snr).FIELD(raw); }

json RecordJson::toJson(const TraceDataPush &record) {
    return Fields().FIELD(pathLen).FIELD(flags).FIELD(tag).FIELD(pathHashes).FIELD(pathSnrs).FIELD(lastSnr);
}

json RecordJson::toJson(const TelemetryResponsePush &record) {
    return Fields().FIELD(pubKeyPrefix).FIELD(lppSensorData);
}

json RecordJson::toJson(const BinaryResponsePush &record) { return Fields().FIELD(tag).FIELD(data); }

json RecordJson::toJson(const PathDiscoveryResponsePush &) { return json::object(); }

// The payload is written undecoded, even when asDiscoveredNode could read it as a node.
json RecordJson::toJson(const ControlDataPush &record) { return Fields().FIELD(snr).FIELD(payload); }

json RecordJson::toJson(const ContactDeletedPush &record) { return Fields().FIELD(publicKey); }

json RecordJson::toJson(const ContactsFullPush &) { return json::object(); }

namespace {
// The fields RepeaterStats and RoomStats share.
template <typename Stats> Fields commonStatsFields(const Stats &record) {
    // FIELD works in this template because its parameter, too, is named record.
    Fields fields;
    // lastSnr is written in quarters of a dB as stored: -10 stands for -2.5 dB, unlike the snr
    // members of other records.
    fields.FIELD(batteryMilliVolts)
        .FIELD(txQueueLength)
        .FIELD(noiseFloor)
        .FIELD(lastRssi)
        .FIELD(packetsReceived)
        .FIELD(packetsSent)
        .FIELD(txAirTimeSeconds)
        .FIELD(upTimeSeconds)
        .FIELD(sentFlood)
        .FIELD(sentDirect)
        .FIELD(receivedFlood)
        .FIELD(receivedDirect)
        .FIELD(debugFlags)
        .FIELD(lastSnr)
        .FIELD(directDuplicates)
        .FIELD(floodDuplicates);
    // Returned as Fields and not as json so that the callers can chain their own fields onto it.
    return fields;
}
} // namespace

// Both added fields are optional, so the status of an older node gives only the shared members.
json RecordJson::toJson(const RepeaterStats &record) {
    return commonStatsFields(record).FIELD(rxAirTimeSeconds).FIELD(receiveErrors);
}

json RecordJson::toJson(const RoomStats &record) {
    return commonStatsFields(record).FIELD(messagesPosted).FIELD(messagesPushed);
}

json RecordJson::toJson(const AccessListResponse &record) {
    // Created as an array so that an empty list gives [] and not null.
    json items = json::array();
    for (const auto &item : record.items)
        items.push_back(Fields().put("pubKeyPrefix", item.pubKeyPrefix).put("permissions", item.permissions.value));
    // The json library reads a braced list of pairs that start with a string as an object, here
    // with the one member "items".
    return {{"items", items}};
}

// The items are one page of the list, so totalCount can be larger than their number.
json RecordJson::toJson(const RepeaterNeighboursResponse &record) {
    json items = json::array();
    for (const auto &item : record.items)
        items.push_back(Fields()
                            .put("pubKeyPrefix", item.pubKeyPrefix)
                            .put("heardSecondsAgo", item.heardSecondsAgo)
                            .put("snr", item.snr));
    return {{"totalCount", record.totalCount}, {"items", items}};
}

// Only firmwareVersion can be missing; an empty name or ownerInfo is still written as a string.
json RecordJson::toJson(const OwnerInfoResponse &record) {
    return Fields().FIELD(firmwareVersion).FIELD(name).FIELD(ownerInfo);
}
