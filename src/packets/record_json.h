/*
 * Declares the conversion from records to JSON as a set of static overloads, one per record type.
 * For an event, fromEventArgument finds the type held in the std::any and calls the matching
 * overload. The answers of remote nodes are outside that search, so code holding one calls toJson
 * on it directly. The class has no data members, so calls do not depend on each other or on an
 * order.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <any>
#include <optional>

// Forward declarations are enough because the records are taken by reference. Code that creates a
// record or reads its fields has to include that record's own header.
class CompanionErrorException;
struct AccessListResponse;
struct AdvertPath;
struct AdvertPush;
struct AllowedRepeatFreq;
struct AutoAddConfig;
struct BatteryAndStorageResponse;
struct BinaryResponsePush;
struct ChannelDataRecvResponse;
struct ChannelInfoResponse;
struct ChannelMessageRecvResponse;
struct CliReplyResponse;
struct ContactDeletedPush;
struct ContactMessageRecvResponse;
struct ContactResponse;
struct ContactsFullPush;
struct ContactsStartResponse;
struct ControlDataPush;
struct CurrentTimeResponse;
struct CustomVarsResponse;
struct DefaultFloodScopeResponse;
struct DeviceInfoResponse;
struct EndOfContactsResponse;
struct ExportContactResponse;
struct LogRxDataPush;
struct LoginSuccessPush;
struct PathDiscoveryResponsePush;
struct PathUpdatedPush;
struct OwnerInfoResponse;
struct PrivateKeyResponse;
struct RepeaterNeighboursResponse;
struct RepeaterStats;
struct RoomStats;
struct SelfInfoResponse;
struct SendConfirmedPush;
struct SentResponse;
struct SignStartResponse;
struct SignatureResponse;
struct StatsResponse;
struct StatusResponsePush;
struct TelemetryResponsePush;
struct TraceDataPush;
struct TuningParams;

// The JSON form of the records a connection emits, as the probe prints them:
// one member per field, named as the record names it; bytes as lowercase
// hexadecimal, texts as strings, numbers as numbers; absent optional fields
// are left out.
class RecordJson {
public:
    // The record an event carries; nothing when it carries none. Throws
    // std::invalid_argument for an argument that is not a record.
    static std::optional<nlohmann::json> fromEventArgument(const std::any &argument);

    // Error response: the error code when present, and "text", the exception's text.
    static nlohmann::json toJson(const CompanionErrorException &error);
    // The overload is chosen at compile time from the static type of the argument, so a record
    // inside a std::any has to go through fromEventArgument.
    static nlohmann::json toJson(const ContactsStartResponse &record);
    static nlohmann::json toJson(const ContactResponse &record);
    // Gives {}.
    static nlohmann::json toJson(const EndOfContactsResponse &record);
    // Not interchangeable with SelfInfoResponse::toJson, whose keys are in snake case and which
    // fromJson can read back.
    static nlohmann::json toJson(const SelfInfoResponse &record);
    static nlohmann::json toJson(const SentResponse &record);
    static nlohmann::json toJson(const ContactMessageRecvResponse &record);
    static nlohmann::json toJson(const ChannelMessageRecvResponse &record);
    static nlohmann::json toJson(const CurrentTimeResponse &record);
    static nlohmann::json toJson(const ExportContactResponse &record);
    static nlohmann::json toJson(const BatteryAndStorageResponse &record);
    // maxContacts is the full capacity, already doubled by decode.
    static nlohmann::json toJson(const DeviceInfoResponse &record);
    // Contains the private key in full, so the result is as secret as the record.
    static nlohmann::json toJson(const PrivateKeyResponse &record);
    static nlohmann::json toJson(const ChannelInfoResponse &record);
    static nlohmann::json toJson(const SignStartResponse &record);
    static nlohmann::json toJson(const SignatureResponse &record);
    static nlohmann::json toJson(const CustomVarsResponse &record);
    static nlohmann::json toJson(const AdvertPath &record);
    // Gives {} whatever the record holds.
    static nlohmann::json toJson(const TuningParams &record);
    static nlohmann::json toJson(const StatsResponse &record);
    static nlohmann::json toJson(const AutoAddConfig &record);
    static nlohmann::json toJson(const AllowedRepeatFreq &record);
    static nlohmann::json toJson(const ChannelDataRecvResponse &record);
    // Holds only the region name, as the record does not keep the scope key.
    static nlohmann::json toJson(const DefaultFloodScopeResponse &record);
    static nlohmann::json toJson(const CliReplyResponse &record);
    static nlohmann::json toJson(const AdvertPush &record);
    static nlohmann::json toJson(const PathUpdatedPush &record);
    static nlohmann::json toJson(const SendConfirmedPush &record);
    // The members after pubKeyPrefix appear only when the login frame was long enough to carry
    // them.
    static nlohmann::json toJson(const LoginSuccessPush &record);
    static nlohmann::json toJson(const StatusResponsePush &record);
    static nlohmann::json toJson(const LogRxDataPush &record);
    static nlohmann::json toJson(const TraceDataPush &record);
    static nlohmann::json toJson(const TelemetryResponsePush &record);
    static nlohmann::json toJson(const BinaryResponsePush &record);
    // Gives {}; its presence alone tells that the discovery was answered.
    static nlohmann::json toJson(const PathDiscoveryResponsePush &record);
    // Gives the SNR in dB and the payload as one hexadecimal string.
    static nlohmann::json toJson(const ControlDataPush &record);
    static nlohmann::json toJson(const ContactDeletedPush &record);
    static nlohmann::json toJson(const ContactsFullPush &record);
    // Answers of remote nodes.
    static nlohmann::json toJson(const RepeaterStats &record);
    // Has the sixteen members shared with RepeaterStats plus the two message counters, all of them
    // present in each result.
    static nlohmann::json toJson(const RoomStats &record);
    // {"items": [{"pubKeyPrefix": ..., "permissions": N}, ...]}
    static nlohmann::json toJson(const AccessListResponse &record);
    // {"totalCount": N, "items": [{"pubKeyPrefix": ..., "heardSecondsAgo": N, "snr": N}, ...]}
    static nlohmann::json toJson(const RepeaterNeighboursResponse &record);
    // firmwareVersion is left out when the answer did not carry it.
    static nlohmann::json toJson(const OwnerInfoResponse &record);
};
