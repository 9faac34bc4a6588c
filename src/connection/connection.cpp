/*
 * Turns received frames into typed events and keeps track of the requests that wait for them.
 * onFrameReceived() reads the first byte as the code, and dispatch() picks the decoder for that
 * code and emits the record under it, through small helpers that differ in how they treat a
 * missing record. Separately, pending requests are held as weak pointers so they can all be failed
 * when the link goes down, and a shared mutex hands out the command slot. Code that waits for the
 * slot must not touch the connection afterwards, because it may be gone by then.
 */
#include "connection/connection.h"

#include "constants.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/device_not_connected_exception.h"
#include "io/buffer_reader.h"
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
#include "packets/path_discovery_response_push.h"
#include "packets/path_updated_push.h"
#include "packets/private_key_response.h"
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
#include "utils/app_logger.h"
#include "utils/hex_util.h"

#include <QLoggingCategory>

// A category of its own lets raw frame dumps be switched by logging rules, apart from the other
// log lines.
Q_LOGGING_CATEGORY(lcConnectionFrames, "trellune.connection.frames")

Connection::Connection(QObject *parent) : EventEmitter(parent) {}

Connection::~Connection() {
    // Nothing may wait for a connection that no longer exists.
    failPendingRequests();
}

void Connection::failPendingRequests() {
    // The list is moved out first, so a request that adds or removes entries while it is being
    // failed cannot disturb the loop.
    auto requests = std::move(_pendingRequests);
    _pendingRequests.clear();
    for (const auto &weak : requests) {
        // lock() yields nothing for a request that is already destroyed; otherwise it keeps the
        // request alive while failWith() runs.
        if (auto request = weak.lock()) request->failWith(DeviceNotConnectedException());
    }
}

// Removes the given request and, in the same pass, entries whose request no longer exists. A
// request whose last shared pointer is gone cannot be locked any more, so its entry leaves as an
// expired one. With three entries, one expired and one matching, one remains.
void Connection::forgetPendingRequest(const PendingRequestBase *request) {
    std::erase_if(_pendingRequests, [request](const std::weak_ptr<PendingRequestBase> &weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == request;
    });
}

QCoro::Task<AsyncMutex::Guard> Connection::acquireCommandSlot() {
    // Both locals are taken before the wait because members cannot be read once the connection is
    // destroyed. The copied shared pointer keeps the mutex alive for those still queued, and the
    // weak one tells whether the connection still exists.
    std::weak_ptr<int> alive = _lifetime;
    auto queue = _commandQueue;
    // The owner of the task asking, if any: when it goes away before the slot
    // is ours, the command is withdrawn.
    const std::shared_ptr<OwnerLifetime> owner = OwnerLifetime::current();
    // The mutex gets a raw pointer; the shared pointer held in this frame keeps it valid for the
    // whole wait.
    auto guard = co_await queue->lock(owner.get());
    // Throwing destroys the local guard, so the slot is not kept on behalf of a connection that is
    // gone.
    if (alive.expired()) throw DeviceNotConnectedException();
    co_return guard;
}

void Connection::onFrameReceived(const QByteArray &frame) {
    // There is no code byte to read, so an empty frame is dropped without even an "rx".
    if (frame.isEmpty()) return;
    // Emitted before decoding, so listeners also see frames that turn out to be unknown or too
    // short.
    emit(std::string("rx"), frame);
    BufferReader reader(frame);
    const int code = reader.readByte();
    AppLogger::logDebug(
        QStringLiteral("[Connection] onFrameReceived: responseCode=%1, length=%2").arg(code).arg(frame.size()));
    if (!dispatch(code, reader)) {
        AppLogger::logDebug(QStringLiteral("[Connection] unhandled frame: %1").arg(code));
        // The hex text is built only when the category is enabled, since qCDebug skips its stream
        // arguments otherwise.
        qCDebug(lcConnectionFrames).noquote() << HexUtil::bytesToHex(frame);
    }
}

namespace {
// Decodes the rest of the frame as `Record` and emits it under `key`.
template <typename Record> void emitRecord(Connection &connection, int key, BufferReader &reader) {
    // The record is decoded before emit is entered, so a decoder that throws leaves the listeners
    // without an event.
    connection.emit(key, Record::decode(reader));
}

// Records that a frame may lack: emitted only when the decoder gives one.
template <typename Record> void emitRecordIfAny(Connection &connection, int key, BufferReader &reader) {
    // Without a record nothing is emitted at all, yet dispatch() still reports the frame as
    // handled, so it is not logged as unknown.
    if (auto record = Record::decode(reader)) connection.emit(key, std::move(*record));
}

// A frame with nothing after the code carries no record.
template <typename Record> void emitRecordIfBody(Connection &connection, int key, BufferReader &reader) {
    // An empty body is itself an answer: the code is emitted without an argument, so whoever waits
    // for it still hears of it. This is the difference from emitRecordIfAny, which stays silent.
    if (reader.remainingBytesCount() == 0) {
        connection.emit(key);
    } else {
        emitRecord<Record>(connection, key, reader);
    }
}

// The error number is optional. The frame 01 05 has code 1 and one byte left, giving an exception
// with error code 5; the frame 01 alone gives one without a code.
void onErrResponse(Connection &connection, int key, BufferReader &reader) {
    std::optional<int> errorCode;
    if (reader.remainingBytesCount() >= 1) errorCode = reader.readUInt8();
    connection.emit(key, CompanionErrorException(errorCode));
}
} // namespace

// Returns whether the code is known, not whether something was emitted. Bytes left over after
// decoding are not checked. A new code needs a case here, with the helper chosen by what its frame
// may lack.
bool Connection::dispatch(int code, BufferReader &reader) {
    // The code tables are constexpr so that their members can serve as case labels. Two labels
    // with the same value do not compile, which also catches a clash between the response and push
    // tables.
    constexpr auto &response = Constants::responseCodes;
    constexpr auto &push = Constants::pushCodes;
    switch (code) {
    // These codes are complete in themselves: they are emitted without an argument, and bytes that
    // follow are ignored.
    case response.ok:
    case response.noMoreMessages:
    case response.disabled:
    case push.msgWaiting: emit(code); break;
    case response.err: onErrResponse(*this, code, reader); break;
    case response.contactsStart: emitRecord<ContactsStartResponse>(*this, code, reader); break;
    case response.contact:
    // Both codes share one record layout but are emitted under their own code, so listeners can
    // tell a contact reply from a newly heard advert.
    case push.newAdvert: emitRecord<ContactResponse>(*this, code, reader); break;
    case response.endOfContacts: emitRecord<EndOfContactsResponse>(*this, code, reader); break;
    case response.selfInfo: emitRecord<SelfInfoResponse>(*this, code, reader); break;
    case response.sent: emitRecord<SentResponse>(*this, code, reader); break;
    // The newer forms of 7 and 8 are delivered under the older codes.
    case response.contactMsgRecv:
    case response.contactMsgRecvV3:
        // The key is the older code for both forms, so listeners register once; the comparison is
        // true just for the newer form and tells the decoder which layout to read.
        emit(response.contactMsgRecv, ContactMessageRecvResponse::decode(reader, code == response.contactMsgRecvV3));
        break;
    case response.channelMsgRecv:
    case response.channelMsgRecvV3:
        emit(response.channelMsgRecv, ChannelMessageRecvResponse::decode(reader, code == response.channelMsgRecvV3));
        break;
    case response.currTime: emitRecord<CurrentTimeResponse>(*this, code, reader); break;
    case response.exportContact: emitRecord<ExportContactResponse>(*this, code, reader); break;
    case response.battAndStorage: emitRecord<BatteryAndStorageResponse>(*this, code, reader); break;
    case response.deviceInfo: emitRecord<DeviceInfoResponse>(*this, code, reader); break;
    case response.privateKey: emitRecord<PrivateKeyResponse>(*this, code, reader); break;
    case response.channelInfo: emitRecordIfAny<ChannelInfoResponse>(*this, code, reader); break;
    case response.signStart: emitRecord<SignStartResponse>(*this, code, reader); break;
    case response.signature: emitRecord<SignatureResponse>(*this, code, reader); break;
    case response.customVars: emitRecord<CustomVarsResponse>(*this, code, reader); break;
    case response.advertPath: emitRecord<AdvertPath>(*this, code, reader); break;
    case response.tuningParams: emitRecord<TuningParams>(*this, code, reader); break;
    case response.stats: emitRecord<StatsResponse>(*this, code, reader); break;
    case response.autoAddConfig: emitRecord<AutoAddConfig>(*this, code, reader); break;
    case response.allowedRepeatFreq: emitRecord<AllowedRepeatFreq>(*this, code, reader); break;
    case response.channelDataRecv: emitRecord<ChannelDataRecvResponse>(*this, code, reader); break;
    // For this code and the next, a frame with no body still reaches the listeners, as an event
    // without a record.
    case response.defaultFloodScope: emitRecordIfBody<DefaultFloodScopeResponse>(*this, code, reader); break;
    case response.cliReply: emitRecordIfBody<CliReplyResponse>(*this, code, reader); break;
    case push.advert: emitRecord<AdvertPush>(*this, code, reader); break;
    case push.pathUpdated: emitRecord<PathUpdatedPush>(*this, code, reader); break;
    case push.sendConfirmed: emitRecord<SendConfirmedPush>(*this, code, reader); break;
    case push.loginSuccess: emitRecord<LoginSuccessPush>(*this, code, reader); break;
    case push.statusResponse: emitRecord<StatusResponsePush>(*this, code, reader); break;
    case push.logRxData: emitRecord<LogRxDataPush>(*this, code, reader); break;
    case push.traceData: emitRecord<TraceDataPush>(*this, code, reader); break;
    case push.telemetryResponse: emitRecord<TelemetryResponsePush>(*this, code, reader); break;
    case push.binaryResponse: emitRecord<BinaryResponsePush>(*this, code, reader); break;
    case push.pathDiscoveryResponse: emitRecordIfAny<PathDiscoveryResponsePush>(*this, code, reader); break;
    case push.controlData: emitRecord<ControlDataPush>(*this, code, reader); break;
    case push.contactDeleted: emitRecord<ContactDeletedPush>(*this, code, reader); break;
    // Nothing is read from the frame; an empty record is passed so that listeners get an argument
    // of the push's own type.
    case push.contactsFull: emit(code, ContactsFullPush{}); break;
    // Makes onFrameReceived() log the frame as unhandled; an unknown code is not an error and
    // throws nothing.
    default: return false;
    }
    return true;
}
