#pragma once

#include "connection/pending_request.h"
#include "connection/request_plan.h"
#include "connection/request_timeouts.h"
#include "event_emitter.h"
#include "packets/access_list_response.h"
#include "packets/advert_path.h"
#include "packets/allowed_repeat_freq.h"
#include "packets/auto_add_config.h"
#include "packets/battery_and_storage_response.h"
#include "packets/channel_data_recv_response.h"
#include "packets/channel_info_response.h"
#include "packets/channel_message_recv_response.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"
#include "packets/current_time_response.h"
#include "packets/default_flood_scope_response.h"
#include "packets/device_info_response.h"
#include "packets/export_contact_response.h"
#include "packets/login_success_push.h"
#include "packets/owner_info_response.h"
#include "packets/private_key_response.h"
#include "packets/repeater_neighbours_response.h"
#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
#include "packets/self_info_response.h"
#include "packets/sent_response.h"
#include "packets/stats_response.h"
#include "packets/status_response_push.h"
#include "packets/telemetry_response_push.h"
#include "packets/trace_data_push.h"
#include "utils/async_mutex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class BufferReader;
template <typename T> struct RemotePlan;

// The link to one companion radio. Transports supply connecting, the link
// state and frame writing; this class decodes every received frame and emits
// its record under the frame's code.
class Connection : public EventEmitter {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Emits "tx" with the frame, then writes it with the transport's framing.
    virtual QCoro::Task<void> sendToRadioFrame(QByteArray frame, bool writeWithoutResponse = false) = 0;
    virtual bool isConnected() const = 0;
    virtual QCoro::Task<void> disconnect(bool allowAutoReconnect = false) = 0;
    virtual QString getConnectionTypeDescription() const = 0;

    // Decodes one complete frame and schedules the delivery of its record
    // under the frame's code (see Constants::responseCodes and pushCodes).
    // Throws RangeError, and emits nothing but "rx", when the frame is shorter
    // than its decoder reads.
    void onFrameReceived(const QByteArray &frame);

    // ---- Request operations. Each sends one command and completes with the
    // decoded reply, or fails: with RequestFailure ("timeout", "error",
    // "disabled", "data_too_long"), with the radio's CompanionErrorException,
    // with DeviceNotConnectedException when the link goes down meanwhile, or
    // with the transport's error when the frame cannot be written. Commands
    // answered by the OK, error or sent responses go out one at a time.

    // Device queries.
    QCoro::Task<DeviceInfoResponse> getDeviceInfo();
    // Without `timeout` the request gives up after the radio default.
    QCoro::Task<SelfInfoResponse> getSelfInfo(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<CurrentTimeResponse> getDeviceTime();
    QCoro::Task<void> setDeviceTime(int64_t seconds);
    QCoro::Task<BatteryAndStorageResponse> getBatteryAndStorage();
    QCoro::Task<StatsResponse> getStats(int statsType);
    QCoro::Task<StatsResponse> getStatsRadio();
    // Succeed when no error response arrives within a second of the write.
    QCoro::Task<void> reboot();
    QCoro::Task<void> factoryReset();

    // Contacts. `onProgressUpdated` gets the total the radio announced (0
    // until it did) and the number received so far.
    using ContactsProgress = std::function<void(int total, int received)>;
    QCoro::Task<QList<ContactResponse>> getContacts(ContactsProgress onProgressUpdated = {});
    QCoro::Task<ContactResponse> getContact(QByteArray publicKey);
    QCoro::Task<void> addOrUpdateContact(QByteArray publicKey, int type, int flags, int outPathLen, QByteArray outPath,
                                         QString advName, int64_t lastAdvert, int64_t advLat, int64_t advLon,
                                         std::optional<int64_t> lastMod = std::nullopt);
    QCoro::Task<void> removeContact(QByteArray publicKey);
    QCoro::Task<void> resetPath(QByteArray publicKey);
    QCoro::Task<void> shareContact(QByteArray publicKey);
    // Without a key the radio exports its own advert.
    QCoro::Task<ExportContactResponse> exportContact(std::optional<QByteArray> publicKey = std::nullopt);
    QCoro::Task<void> importContact(QByteArray advertBytes);
    QCoro::Task<AdvertPath> getAdvertPath(QByteArray publicKey);
    // Rewrites of one contact on the radio: every field of its record as it
    // is, with its last-modified time, except the one named.
    QCoro::Task<void> setContactPath(const ContactResponse &contact, QByteArray path, int hopCount, int hashSize);
    // Degrees, sent as the nearest whole micro-degree. A latitude beyond
    // +-90, a longitude beyond +-180 or a value that is not finite throws
    // std::invalid_argument before anything is sent.
    QCoro::Task<void> setContactPosition(const ContactResponse &contact, double latitude, double longitude);
    QCoro::Task<void> setContactName(const ContactResponse &contact, QString name);
    QCoro::Task<void> setContactFlags(const ContactResponse &contact, int flags);
    QCoro::Task<void> updateContactIsFavourite(const ContactResponse &contact, bool isFavourite);
    // The four permission bits (telemetry base 1, location 2, environment 4,
    // remote command line 8).
    QCoro::Task<void> updateContactPermissions(const ContactResponse &contact, int permissions);

    // Channel slots. `onProgressUpdated` gets the number received so far.
    using ChannelsProgress = std::function<void(int received)>;
    QCoro::Task<ChannelInfoResponse> getChannel(int channelIdx);
    // Slot by slot until the first slot the radio does not answer.
    QCoro::Task<QList<ChannelInfoResponse>> getChannels(ChannelsProgress onProgressUpdated = {});
    // Every slot in one burst; slots that do not answer are left out.
    QCoro::Task<QList<ChannelInfoResponse>> getChannelsFast(int maxChannels, ChannelsProgress onProgressUpdated = {});
    QCoro::Task<void> setChannel(int channelIdx, QString name, QByteArray secret);
    QCoro::Task<void> deleteChannel(int channelIdx);

    // Radio and identity. Frequency in MHz and bandwidth in kHz, sent as the
    // nearest whole kHz and Hz; a value that is not finite, negative or
    // beyond 32 bits throws std::invalid_argument before anything is sent.
    // Positions in micro-degrees.
    QCoro::Task<void> setRadioParams(double frequency, double bandwidth, int spreadingFactor, int codingRate,
                                     bool isClientRepeatEnabled = false);
    // The same with the values as the radio keeps them, as files and setup
    // links carry them.
    QCoro::Task<void> setRadioParamsInKhzAndHz(uint32_t frequencyKhz, uint32_t bandwidthHz, int spreadingFactor,
                                               int codingRate, bool isClientRepeatEnabled = false);
    QCoro::Task<void> setTxPower(int txPower);
    QCoro::Task<void> setAdvertName(QString name);
    QCoro::Task<void> setAdvertLatLon(int64_t latitude, int64_t longitude);
    QCoro::Task<void> setDevicePin(int64_t devicePin);
    QCoro::Task<void> sendAdvert(int kind);
    QCoro::Task<void> sendFloodAdvert();
    QCoro::Task<void> sendZeroHopAdvert();
    QCoro::Task<PrivateKeyResponse> exportPrivateKey();
    QCoro::Task<void> importPrivateKey(QByteArray privateKey);
    // The radio's 64-byte signature of `data`.
    QCoro::Task<QByteArray> sign(QByteArray data);

    // Flood scope, auto-add and other settings.
    QCoro::Task<void> setFloodScope(QByteArray floodScope);
    QCoro::Task<void> clearFloodScope();
    QCoro::Task<void> setUnscopedFloodScope();
    // Nothing when the radio has no default scope.
    QCoro::Task<std::optional<DefaultFloodScopeResponse>> getDefaultFloodScope();
    QCoro::Task<void> setDefaultFloodScope(QString name, QByteArray key);
    QCoro::Task<void> clearDefaultFloodScope();
    QCoro::Task<AutoAddConfig> getAutoAddConfig();
    QCoro::Task<void> setAutoAddConfig(bool autoAddChat, int maxHops, bool autoAddRepeater, bool autoAddRoomServer,
                                       bool autoAddSensor, bool overwriteOldest);
    // The fields left unset keep the radio's current values.
    struct OtherParams {
        std::optional<int> manualAddContacts;
        std::optional<int> telemetryModes;
        std::optional<int> advertLocationPolicy;
        std::optional<int> multiAcks;
    };
    QCoro::Task<void> setOtherParams(OtherParams params);
    QCoro::Task<void> setManualAddContacts();
    QCoro::Task<void> setAutoAddContacts();
    QCoro::Task<void> setTelemetryModes(int base, int environment, int location);
    QCoro::Task<void> setMuliAcks(int multiAcks);
    QCoro::Task<void> setPathHashMode(int mode);
    // Name and value of each variable, in the order the radio lists them.
    using CustomVars = QList<std::pair<QString, QString>>;
    QCoro::Task<CustomVars> getCustomVars();
    QCoro::Task<void> setCustomVar(QString name, QString value);
    QCoro::Task<AllowedRepeatFreq> getAllowedRepeatFreq();
    QCoro::Task<void> playRtttl();
    // The reply text of a command of the radio's own command line.
    QCoro::Task<QString> runLocalCliCommand(QString command);

    // Remote nodes. The radio first reports the command sent, with a
    // suggested time-out; the timer starts then. Answers are told apart by
    // the node's key prefix or by a tag. Refusals fail with "error" (login,
    // status, telemetry, trace) or the radio's CompanionErrorException.
    QCoro::Task<LoginSuccessPush> login(QByteArray publicKey, QString password);
    QCoro::Task<StatusResponsePush> getStatus(QByteArray publicKey);
    // Status bytes too short for the record fail with RangeError.
    QCoro::Task<RepeaterStats> getRepeaterStatus(QByteArray publicKey);
    QCoro::Task<RoomStats> getRoomStatus(QByteArray publicKey);
    QCoro::Task<TelemetryResponsePush> getTelemetry(QByteArray publicKey);
    // The radio's own readings; `ownPublicKey` is the radio's key.
    QCoro::Task<TelemetryResponsePush> getSelfTelemetry(QByteArray ownPublicKey);
    // The node's answer bytes.
    QCoro::Task<QByteArray> sendBinaryRequest(QByteArray publicKey, QByteArray requestBytes);
    QCoro::Task<QByteArray> sendAnonRequest(QByteArray publicKey, QByteArray requestBytes);
    QCoro::Task<AccessListResponse> getAccessList(QByteArray publicKey);
    // `order`: 0 newest first, 1 oldest first, 2 strongest first, 3 weakest first.
    QCoro::Task<RepeaterNeighboursResponse> getNeighbours(QByteArray publicKey, int offset, int order);
    QCoro::Task<OwnerInfoResponse> getOwnerInfo(QByteArray publicKey);
    QCoro::Task<OwnerInfoResponse> getOwnerInfoAnon(QByteArray publicKey);
    QCoro::Task<QStringList> getRepeaterRegionNames(QByteArray publicKey);
    // `pathBytes`: the hop hashes, `hashSize` bytes each (1, 2, 4 or 8).
    QCoro::Task<TraceDataPush> tracePath(QByteArray pathBytes, int hashSize);
    QCoro::Task<void> sendControlData(QByteArray controlBytes);
    // Asks the nodes of the wanted advert types to make themselves known.
    QCoro::Task<void> sendNodeDiscoverRequest(QList<int> types, uint32_t tag);
    // Text messages (connection_message_requests.cpp). Texts are limited in
    // UTF-8 bytes: 150 direct, 160 on a channel; a longer one fails before
    // anything is sent.
    static constexpr int maxTextMessageBytes = 150;
    static constexpr int maxChannelTextMessageBytes = 160;
    // Only the first 6 bytes of the key are sent. The sent response carries
    // the acknowledgement code the recipient will send back.
    QCoro::Task<SentResponse> sendTextMessage(QByteArray publicKey, int64_t timestamp, QString text, int attempt = 0,
                                              int txtType = 0);
    QCoro::Task<void> sendChannelTextMessage(int channelIdx, int64_t timestamp, QString text);
    // The next message waiting in the radio, or nothing when none is left.
    using WaitingMessage =
        std::variant<ContactMessageRecvResponse, ChannelMessageRecvResponse, ChannelDataRecvResponse>;
    QCoro::Task<std::optional<WaitingMessage>> syncNextMessage();
    // Runs one command on a remote node and yields its reply text. The reply
    // is the node's direct message that carries this command's sequence
    // prefix; it arrives through the message sync.
    QCoro::Task<QString> runCliCommand(QByteArray publicKey, QString command, int extraTimeoutMillis = 5000);

    // The ASCII name the app-start command gives the radio.
    static const char *const clientName;
    // The tune playRtttl plays.
    static const char *const startupTune;

    // Time-outs of the request operations; tests shorten them.
    const RequestTimeouts &requestTimeouts() const { return _timeouts; }
    void setRequestTimeouts(const RequestTimeouts &timeouts) { _timeouts = timeouts; }

    // Number of requests still waiting for their outcome.
    std::size_t pendingRequestCount() const { return _pendingRequests.size(); }

protected:
    // Transports call this when the link goes down: every request still
    // waiting fails with DeviceNotConnectedException and drops its listeners.
    void failPendingRequests();

    // A new request, tracked until it is decided.
    template <typename T> std::shared_ptr<PendingRequest<T>> newRequest() {
        auto request = std::make_shared<PendingRequest<T>>(*this);
        _pendingRequests.push_back(request);
        return request;
    }

    // The command slot: commands answered by the shared OK, error and sent
    // responses (codes 0, 1 and 6) cannot tell whose answer they got, so
    // they go to the radio one at a time. The slot is granted in the order
    // of asking; a request holds it until it is decided. Throws
    // DeviceNotConnectedException when the connection is gone by the time
    // the slot is free. Asked from an owned task (see TaskOwner), the wait is
    // withdrawn when the task's owner goes away first: the command is never
    // written and the request fails with AbandonedException.
    QCoro::Task<AsyncMutex::Guard> acquireCommandSlot();
    // Whether a request with this reply code and error handling takes the
    // command slot.
    static bool sharesReplyCodes(int replyCode, ErrorReply errorReply);

    // The common request: takes the command slot when needed, listens for
    // the reply and the error response, starts the time-out, then runs
    // `write`. Defined in connection/request_runner.h.
    template <typename T> QCoro::Task<T> runRequest(RequestPlan<T> plan, std::function<QCoro::Task<void>()> write);
    template <typename T> void listenForErrors(PendingRequest<T> &request, ErrorReply errorReply);
    // Fails the request with "timeout" (after logging `log`, when not empty).
    template <typename T>
    void startRadioTimeout(PendingRequest<T> &request, std::chrono::milliseconds timeout, QString log);
    // reboot and factoryReset: decided by an error response, else successful
    // once the grace time has passed.
    QCoro::Task<void> runGraceRequest(ErrorReply errorReply, std::function<QCoro::Task<void>()> write);
    // A request answered by a remote node: holds the command slot until the
    // radio reports the command sent or refuses it, then waits for the push
    // the plan accepts. Defined in connection_remote_requests.cpp.
    template <typename T> QCoro::Task<T> runRemoteRequest(RemotePlan<T> plan, std::function<QCoro::Task<void>()> write);
    // sendBinaryRequest and sendAnonRequest: the answer carries the code of
    // the sent response as its tag.
    QCoro::Task<QByteArray> runTaggedRequest(QString unsentLog, std::function<QCoro::Task<void>()> write);
    // addOrUpdateContact with every radio field of `contact`.
    QCoro::Task<void> rewriteContact(const ContactResponse &contact);
    // Runs `write`; a failure fails the request instead of escaping.
    template <typename T>
    static QCoro::Task<void> runWriter(std::shared_ptr<PendingRequest<T>> request,
                                       std::function<QCoro::Task<void>()> write);

    // Advanced by the command-line operations; kept for the life of the object.
    uint32_t _cliSequence = 0;

private:
    friend class PendingRequestBase;

    // Command writers: each builds one frame and hands it to sendToRadioFrame,
    // without the command slot. Only the request operations above use them,
    // so no command goes out while another waits for a shared reply code.
    QCoro::Task<void> sendCommandDeviceQuery();
    QCoro::Task<void> sendCommandAppStart();
    QCoro::Task<void> sendCommandGetDeviceTime();
    QCoro::Task<void> sendCommandSetDeviceTime(int64_t seconds);
    QCoro::Task<void> sendCommandGetBatteryVoltage();
    QCoro::Task<void> sendCommandGetStats(int statsType);
    QCoro::Task<void> sendCommandReboot();
    QCoro::Task<void> sendCommandFactoryReset();
    QCoro::Task<void> sendCommandGetContacts();
    QCoro::Task<void> sendCommandGetContactByKey(QByteArray publicKey);
    QCoro::Task<void> sendCommandAddUpdateContact(QByteArray publicKey, int type, int flags, int outPathLen,
                                                  QByteArray outPath, QString advName, int64_t lastAdvert,
                                                  int64_t advLat, int64_t advLon, std::optional<int64_t> lastMod);
    QCoro::Task<void> sendCommandRemoveContact(QByteArray publicKey);
    QCoro::Task<void> sendCommandResetPath(QByteArray publicKey);
    QCoro::Task<void> sendCommandShareContact(QByteArray publicKey);
    QCoro::Task<void> sendCommandExportContact(std::optional<QByteArray> publicKey);
    QCoro::Task<void> sendCommandImportContact(QByteArray advertBytes);
    QCoro::Task<void> sendCommandGetAdvertPath(QByteArray publicKey);
    QCoro::Task<void> sendCommandGetChannel(int channelIdx, bool writeWithoutResponse = false);
    QCoro::Task<void> sendCommandSetChannel(int channelIdx, QString name, QByteArray secret);
    QCoro::Task<void> sendCommandSetRadioParams(uint32_t frequencyKhz, uint32_t bandwidthHz, int spreadingFactor,
                                                int codingRate, bool isClientRepeatEnabled);
    QCoro::Task<void> sendCommandSetTxPower(int txPower);
    QCoro::Task<void> sendCommandSetAdvertName(QString name);
    QCoro::Task<void> sendCommandSetAdvertLatLon(int64_t latitude, int64_t longitude);
    QCoro::Task<void> sendCommandSetDevicePin(int64_t devicePin);
    QCoro::Task<void> sendCommandSendSelfAdvert(int kind);
    QCoro::Task<void> sendCommandExportPrivateKey();
    QCoro::Task<void> sendCommandImportPrivateKey(QByteArray privateKey);
    QCoro::Task<void> sendCommandSignStart();
    QCoro::Task<void> sendCommandSignData(QByteArray chunk);
    QCoro::Task<void> sendCommandSignFinish();
    QCoro::Task<void> sendCommandSetFloodScope(QByteArray floodScope);
    QCoro::Task<void> sendCommandSetUnscopedFloodScope();
    QCoro::Task<void> sendCommandGetDefaultFloodScope();
    QCoro::Task<void> sendCommandSetDefaultFloodScope(QString name, QByteArray key);
    QCoro::Task<void> sendCommandClearDefaultFloodScope();
    QCoro::Task<void> sendCommandGetAutoAddConfig();
    QCoro::Task<void> sendCommandSetAutoAddConfig(int flags, int maxHops);
    QCoro::Task<void> sendCommandSetOtherParams(int manualAddContacts, int telemetryModes, int advertLocationPolicy,
                                                int multiAcks);
    QCoro::Task<void> sendCommandSetPathHashMode(int mode);
    QCoro::Task<void> sendCommandGetCustomVars();
    QCoro::Task<void> sendCommandSetCustomVar(QString name, QString value);
    QCoro::Task<void> sendCommandGetAllowedRepeatFreq();
    QCoro::Task<void> sendCommandPlayRtttl(QString tune);
    QCoro::Task<void> sendCommandRunCliCommand(QString text);
    QCoro::Task<void> sendCommandSendLogin(QByteArray publicKey, QString password);
    QCoro::Task<void> sendCommandSendStatusReq(QByteArray publicKey);
    QCoro::Task<void> sendCommandSendTelemetryReq(QByteArray publicKey);
    QCoro::Task<void> sendCommandSendTelemetryReqSelf();
    QCoro::Task<void> sendCommandSendBinaryReq(QByteArray publicKey, QByteArray requestBytes);
    QCoro::Task<void> sendCommandSendAnonReq(QByteArray publicKey, QByteArray requestBytes);
    QCoro::Task<void> sendCommandSendTracePath(uint32_t tag, int flags, QByteArray pathBytes);
    QCoro::Task<void> sendCommandSendControlData(QByteArray controlBytes);
    QCoro::Task<void> sendCommandSendTxtMsg(int txtType, int attempt, int64_t timestamp, QByteArray publicKey,
                                            QString text);
    QCoro::Task<void> sendCommandSendChannelTxtMsg(int channelIdx, int64_t timestamp, QString text);
    QCoro::Task<void> sendCommandSyncNextMessage();

    void forgetPendingRequest(const PendingRequestBase *request);

    // Decodes and emits the record of `code`; false for a code with no handler.
    bool dispatch(int code, BufferReader &reader);

    RequestTimeouts _timeouts;
    std::vector<std::weak_ptr<PendingRequestBase>> _pendingRequests;
    std::shared_ptr<AsyncMutex> _commandQueue = std::make_shared<AsyncMutex>();
    // Expires with the connection; lets a request that waited for the
    // command slot find out that the connection is gone.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};
