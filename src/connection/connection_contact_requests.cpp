// Contact commands: the radio's contact table, whole or by key, and the
// commands that change, share, export and import its entries.

#include "connection/request_runner.h"
#include "io/buffer_writer.h"
#include "packets/contacts_start_response.h"
#include "utils/decimal_util.h"

#include <algorithm>
#include <cmath>

namespace {
// Reads and changes the radio's contact table. Reading the whole table is a stream: a start frame
// with the count, one frame per contact, then an end frame that completes the request. The other
// commands are single exchanges through runRequest, most of them built from a command code and a
// public key. The setters for path, position, name and flags all work the same way: they copy the
// given contact, change the copy and send the entire entry back through rewriteContact and
// addOrUpdateContact.
constexpr int kAdvNameSize = 32;
// Fixed size of the path field that setContactPath fills, whatever the real length of the path.
constexpr int kOutPathSize = 64;
// Bit 0 of a contact's flags; updateContactPermissions uses the bits above it.
constexpr int kFavouriteFlag = 1;

// The key follows the code byte directly. An empty key leaves a frame of the code alone, which
// sendCommandExportContact relies on when it has no key.
QByteArray keyFrame(int code, const QByteArray &publicKey) {
    return BufferWriter().writeByte(code).writeBytes(publicKey).toBytes();
}
} // namespace

// Succeeds only when the end frame arrives. The count from the start frame feeds the progress
// callback and does not decide when the table is complete.
QCoro::Task<QList<ContactResponse>> Connection::getContacts(ContactsProgress onProgressUpdated) {
    AppLogger::logDebug(QStringLiteral("[Connection] getContacts: start"));
    // Shared by the handlers, which run at different times. The total stays 0 until the start
    // frame has been read.
    struct Progress {
        int total = 0;
        QList<ContactResponse> contacts;
    };
    auto progress = std::make_shared<Progress>();
    auto request = newRequest<QList<ContactResponse>>();
    auto *pending = request.get();
    const auto report = [progress, onProgressUpdated] {
        if (onProgressUpdated) onProgressUpdated(progress->total, int(progress->contacts.size()));
    };
    request->once(Constants::responseCodes.contactsStart, [progress, report](const std::any &argument) {
        const auto *start = eventArg<ContactsStartResponse>(argument);
        if (!start) return;
        progress->total = int(start->count);
        AppLogger::logDebug(QStringLiteral("[Connection] getContacts: contactsStart count=%1").arg(progress->total));
        // Reports before the first contact, so for a table of 120 the callback first sees 120 and
        // 0.
        report();
    });
    request->on(Constants::responseCodes.contact, [pending, progress, report](const std::any &argument) {
        const auto *contact = eventArg<ContactResponse>(argument);
        if (!contact) return;
        // The timeout measures silence between contacts, so a long table may take longer than the
        // timeout in total as long as frames keep coming.
        pending->restartTimeout();
        progress->contacts.append(*contact);
        AppLogger::logDebug(
            QStringLiteral("[Connection] getContacts: contacts.length=%1").arg(progress->contacts.size()));
        report();
    });
    request->once(Constants::responseCodes.endOfContacts, [pending, progress](const std::any &) {
        AppLogger::logDebug(
            QStringLiteral("[Connection] getContacts: endOfContacts length=%1").arg(progress->contacts.size()));
        pending->succeed(progress->contacts);
    });
    request->startTimeout(_timeouts.getContacts, [pending, progress] {
        AppLogger::logDebug(
            QStringLiteral("[Connection] getContacts: timeout length=%1").arg(progress->contacts.size()));
        // Silence is a failure here, unlike in getChannelsFast: without the end frame the table
        // may be incomplete, so the contacts gathered so far are not returned.
        pending->failWith(RequestFailure::timeout());
    });
    // The handlers and the timeout are set up before the command is written, so that an answer
    // arriving while the write is still awaited is not missed.
    co_await runWriter(request, [this] { return sendCommandGetContacts(); });
    QList<ContactResponse> contacts = co_await request->result();
    co_return contacts;
}

QCoro::Task<ContactResponse> Connection::getContact(QByteArray publicKey) {
    RequestPlan<ContactResponse> plan{.replyCode = Constants::responseCodes.contact,
                                      .errorReply = ErrorReply::passException,
                                      .timeout = _timeouts.getContact,
                                      .timeoutLog = QStringLiteral("[Connection] getContact timeout")};
    // The contact reply code is also what getContacts listens to, so the code alone does not show
    // that a frame belongs to this request. Only a contact with the same public key is accepted;
    // for others the empty result means the frame is not this request's answer.
    plan.accept = [publicKey](const std::any &argument) -> std::optional<ContactResponse> {
        const auto *contact = eventArg<ContactResponse>(argument);
        if (contact && contact->publicKey == publicKey) return *contact;
        AppLogger::logDebug(QStringLiteral(
            "[Connection] contactResponseListener contact is not for this get contact request, ignoring..."));
        return std::nullopt;
    };
    return runRequest<ContactResponse>(std::move(plan),
                                       [this, publicKey] { return sendCommandGetContactByKey(publicKey); });
}

// Sends all the fields of an entry at once; there is no partial update. An empty lastMod leaves
// that field out of the frame.
QCoro::Task<void> Connection::addOrUpdateContact(QByteArray publicKey, int type, int flags, int outPathLen,
                                                 QByteArray outPath, QString advName, int64_t lastAdvert,
                                                 int64_t advLat, int64_t advLon, std::optional<int64_t> lastMod) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] addOrUpdateContact timeout")},
                            [=, this] {
                                return sendCommandAddUpdateContact(publicKey, type, flags, outPathLen, outPath, advName,
                                                                   lastAdvert, advLat, advLon, lastMod);
                            });
}

QCoro::Task<void> Connection::removeContact(QByteArray publicKey) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] removeContact timeout")},
                            [this, publicKey] { return sendCommandRemoveContact(publicKey); });
}

QCoro::Task<void> Connection::resetPath(QByteArray publicKey) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] resetPath timeout")},
                            [this, publicKey] { return sendCommandResetPath(publicKey); });
}

QCoro::Task<void> Connection::shareContact(QByteArray publicKey) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] shareContact timeout")},
                            [this, publicKey] { return sendCommandShareContact(publicKey); });
}

// Without a key the command goes out as its code byte alone.
QCoro::Task<ExportContactResponse> Connection::exportContact(std::optional<QByteArray> publicKey) {
    return runRequest<ExportContactResponse>({.replyCode = Constants::responseCodes.exportContact,
                                              .errorReply = ErrorReply::passException,
                                              .timeout = _timeouts.radioDefault,
                                              .timeoutLog = QStringLiteral("[Connection] exportContact timeout")},
                                             [this, publicKey] { return sendCommandExportContact(publicKey); });
}

// The advert bytes are sent on unread; whether they are acceptable shows only in the radio's
// reply.
QCoro::Task<void> Connection::importContact(QByteArray advertBytes) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] importContact timeout")},
                            [this, advertBytes] { return sendCommandImportContact(advertBytes); });
}

QCoro::Task<AdvertPath> Connection::getAdvertPath(QByteArray publicKey) {
    return runRequest<AdvertPath>({.replyCode = Constants::responseCodes.advertPath,
                                   .errorReply = ErrorReply::passException,
                                   .timeout = _timeouts.radioDefault,
                                   .timeoutLog = QStringLiteral("[Connection] getAdvertPath timeout")},
                                  [this, publicKey] { return sendCommandGetAdvertPath(publicKey); });
}

// The frame replaces the whole entry, so fields the caller did not mean to change are written from
// its copy, and an outdated copy puts old values back. This must stay a plain function: the
// setters pass a local object by reference, and its fields are copied into the parameters of
// addOrUpdateContact before that object goes away.
QCoro::Task<void> Connection::rewriteContact(const ContactResponse &contact) {
    return addOrUpdateContact(contact.publicKey, int(contact.type), int(contact.flags), int(contact.outPathLen),
                              contact.outPath, contact.advName, contact.lastAdvert, contact.advLat, contact.advLon,
                              contact.lastMod);
}

QCoro::Task<void> Connection::setContactPath(const ContactResponse &contact, QByteArray path, int hopCount,
                                             int hashSize) {
    ContactResponse changed = contact;
    // The path goes into the frame with no padding added later, so it is brought to the full 64
    // bytes here. A shorter path leaves zeros behind it.
    changed.outPath = QByteArray(kOutPathSize, '\0');
    // The smaller of the two sizes keeps the copy inside the buffer; a path longer than 64 bytes
    // is cut off.
    std::copy_n(path.constData(), std::min<qsizetype>(path.size(), kOutPathSize), changed.outPath.data());
    // One byte holds both numbers: the hash size less one in the top two bits, the hop count in
    // the lower six. Five hops with 2-byte hashes give 64 + 5 = 69, and three hops with 1-byte
    // hashes give 3. This leaves room for hash sizes 1 to 4 and for up to 63 hops.
    changed.outPathLen = uint8_t(((hashSize - 1) << 6) | (hopCount & 0x3F));
    return rewriteContact(changed);
}

QCoro::Task<void> Connection::setContactPosition(const ContactResponse &contact, double latitude, double longitude) {
    ContactResponse changed = contact;
    // Positions are kept as whole micro-degrees, so 52.5 degrees becomes 52500000. Even 180
    // degrees is only 180000000, which fits the 32-bit field.
    changed.advLat = int32_t(DecimalUtil::toMicroDegrees(latitude, DecimalUtil::maxLatitude));
    changed.advLon = int32_t(DecimalUtil::toMicroDegrees(longitude, DecimalUtil::maxLongitude));
    return rewriteContact(changed);
}

QCoro::Task<void> Connection::setContactName(const ContactResponse &contact, QString name) {
    ContactResponse changed = contact;
    changed.advName = std::move(name);
    return rewriteContact(changed);
}

// Replaces the complete flags byte. A caller that means to change some bits has to merge in the
// others first, as the two methods below do.
QCoro::Task<void> Connection::setContactFlags(const ContactResponse &contact, int flags) {
    ContactResponse changed = contact;
    changed.flags = uint8_t(flags);
    return rewriteContact(changed);
}

QCoro::Task<void> Connection::updateContactIsFavourite(const ContactResponse &contact, bool isFavourite) {
    // Only bit 0 changes. Flags of 6 become 7 when the contact is made a favourite, and 7 goes
    // back to 6 when it is not.
    const int flags = isFavourite ? int(contact.flags) | kFavouriteFlag : int(contact.flags) & ~kFavouriteFlag;
    return setContactFlags(contact, flags);
}

QCoro::Task<void> Connection::updateContactPermissions(const ContactResponse &contact, int permissions) {
    // Keeps the favourite bit and replaces all bits above it. With flags of 1 and permissions of 3
    // the result is 1 | 6 = 7. Permissions have seven bits in the byte, so the range is 0 to 127.
    return setContactFlags(contact, (int(contact.flags) & kFavouriteFlag) | (permissions << 1));
}

QCoro::Task<void> Connection::sendCommandGetContacts() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getContacts).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetContactByKey(QByteArray publicKey) {
    co_await sendToRadioFrame(keyFrame(Constants::commandCodes.getContactByKey, publicKey));
}

QCoro::Task<void> Connection::sendCommandAddUpdateContact(QByteArray publicKey, int type, int flags, int outPathLen,
                                                          QByteArray outPath, QString advName, int64_t lastAdvert,
                                                          int64_t advLat, int64_t advLon,
                                                          std::optional<int64_t> lastMod) {
    BufferWriter writer;
    // The order of the calls is the layout of the frame. The path is written without a length, so
    // the fields after it are in place only if the caller supplies it at its full fixed size, as
    // setContactPath does.
    writer.writeByte(Constants::commandCodes.addUpdateContact)
        .writeBytes(publicKey)
        .writeByte(type)
        .writeByte(flags)
        .writeByte(outPathLen)
        .writeBytes(outPath)
        .writeCString(advName, kAdvNameSize)
        .writeUInt32LE(lastAdvert)
        .writeInt32LE(advLat)
        .writeInt32LE(advLon);
    // The optional field comes last, so leaving it out shortens the frame without moving any other
    // field.
    if (lastMod) writer.writeUInt32LE(*lastMod);
    co_await sendToRadioFrame(writer.toBytes());
}

QCoro::Task<void> Connection::sendCommandRemoveContact(QByteArray publicKey) {
    co_await sendToRadioFrame(keyFrame(Constants::commandCodes.removeContact, publicKey));
}

QCoro::Task<void> Connection::sendCommandResetPath(QByteArray publicKey) {
    co_await sendToRadioFrame(keyFrame(Constants::commandCodes.resetPath, publicKey));
}

QCoro::Task<void> Connection::sendCommandShareContact(QByteArray publicKey) {
    co_await sendToRadioFrame(keyFrame(Constants::commandCodes.shareContact, publicKey));
}

QCoro::Task<void> Connection::sendCommandExportContact(std::optional<QByteArray> publicKey) {
    // A missing key and an empty one produce the same frame.
    co_await sendToRadioFrame(keyFrame(Constants::commandCodes.exportContact, publicKey.value_or(QByteArray())));
}

QCoro::Task<void> Connection::sendCommandImportContact(QByteArray advertBytes) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.importContact).writeBytes(advertBytes).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetAdvertPath(QByteArray publicKey) {
    // A zero byte stands between the code and the key, so keyFrame cannot build this one.
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.getAdvertPath).writeByte(0).writeBytes(publicKey).toBytes());
}
