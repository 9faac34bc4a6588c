/*
 * Works out what a direct message bubble shows from two inputs, the message and the contacts list.
 * Both setters emit changed, and the getters then compute texts, colours and icons afresh, mostly
 * by comparing the message's status string. The author getters and openAuthor() all go through
 * findRoomPostAuthorContact(), so they agree on who wrote a post. For the actions sheet,
 * sheetActionKeys() picks the keys, askAction() opens the sheet with them, and act() turns a
 * chosen key into a signal.
 */
#include "widgets/contact_message_widget_state.h"

#include "database/rows/contact_util.h"
#include "modals/message_actions_sheet_state.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

namespace {
constexpr uint32_t kOwnContactBubble = 0xFF2563EB;
constexpr uint32_t kReceivedContactBubble = 0xFFE0E0E0;
constexpr uint32_t kFailedRed = 0xFFDC2626;
constexpr uint32_t kGrey600 = 0xFF757575;
// The total shown in "attempt x of y" when the message carries no maximum of its own.
constexpr int64_t kDefaultMaxAttempts = 3;
// The text type of a signed room post.
constexpr int64_t kRoomPostTextType = 2;

// Both states are drawn as a red bubble with white text and offer a retry in the sheet.
bool isFailedOrCancelled(const QString &status) {
    return status == QLatin1String("failed") || status == QLatin1String("cancelled");
}
} // namespace

ContactMessageWidgetState::ContactMessageWidgetState(QObject *parent) : MessageBubbleState(parent) {}

void ContactMessageWidgetState::setMessage(const ContactMessage &message) {
    if (message == _message) return;
    // Called before _message is replaced, so messageId() still returns the old id while the base
    // class handles the new one.
    showingMessage(message.id);
    _message = message;
    Q_EMIT changed();
}

void ContactMessageWidgetState::setMessageValue(const QVariant &message) {
    setMessage(message.canConvert<ContactMessage>() ? message.value<ContactMessage>() : ContactMessage{});
}

// Compares buffers, not rows. _contacts keeps a share of the buffer, so an edit of the caller's
// list detaches it to a new address and is noticed here; equal rows in another buffer are stored
// and announced again.
void ContactMessageWidgetState::setContacts(const QList<Contact> &contacts) {
    // The screen hands every row the same shared list.
    if (contacts.constData() == _contacts.constData() && contacts.size() == _contacts.size()) return;
    _contacts = contacts;
    Q_EMIT changed();
}

void ContactMessageWidgetState::setContactsValue(const QVariant &contacts) {
    if (contacts.canConvert<QList<Contact>>()) {
        setContacts(contacts.value<QList<Contact>>());
        return;
    }
    // A list of variants is unpacked one by one, and entries that hold no Contact are dropped. The
    // result has a buffer of its own, so a non-empty one always passes the shared-list check in
    // setContacts().
    QList<Contact> list;
    for (const QVariant &contact : contacts.toList())
        if (contact.canConvert<Contact>()) list.append(contact.value<Contact>());
    setContacts(list);
}

bool ContactMessageWidgetState::showsAuthor() const { return !isOutgoing() && _message.txtType == kRoomPostTextType; }

std::optional<Contact> ContactMessageWidgetState::findRoomPostAuthorContact() const {
    const std::optional<QString> &prefix = _message.roomPostAuthorPubKeyPrefix;
    // An empty prefix names no one (every key would begin with it).
    if (!prefix || prefix->isEmpty()) return std::nullopt;
    // The prefix is hex text but public keys are bytes, so it is decoded first: "a1b2" matches a
    // key that begins with 0xA1 0xB2.
    QByteArray prefixBytes;
    try {
        prefixBytes = HexUtil::hexToUint8List(*prefix);
    } catch (const FormatException &) {
        // A prefix that is not valid hex is treated as an unknown author.
        return std::nullopt;
    }
    for (const Contact &contact : _contacts)
        if (contact.publicKey.startsWith(prefixBytes)) return contact;
    return std::nullopt;
}

QString ContactMessageWidgetState::authorName() const {
    if (const auto author = findRoomPostAuthorContact()) return ContactUtil::getDisplayName(*author);
    const QString prefix = _message.roomPostAuthorPubKeyPrefix.value_or(QStringLiteral("???"));
    return R::strings().unknown() + QStringLiteral(" <") + prefix + QStringLiteral("...>");
}

QColor ContactMessageWidgetState::authorColour() const {
    if (const auto author = findRoomPostAuthorContact())
        return QColor::fromRgba(ContactUtil::getColourForContactName(1, ContactUtil::getDisplayName(*author), 35));
    return QColor::fromRgba(kGrey600);
}

int ContactMessageWidgetState::authorAvatarType() const { return findRoomPostAuthorContact() ? 1 : -1; }

QString ContactMessageWidgetState::statusText() const {
    if (!isOutgoing()) return {};
    const AppLocalizations &strings = R::strings();
    const QString &status = _message.status;
    if (status == QLatin1String("sending")) {
        // Attempts count from zero, so the first one shows the plain sending text. Attempt 1 with
        // no maximum set reads as attempt 2 of 3.
        if (_message.attempt && *_message.attempt > 0)
            return strings.sending_attempt_x_of_y(*_message.attempt + 1,
                                                  _message.maxAttempts.value_or(kDefaultMaxAttempts));
        return strings.sending();
    }
    if (status == QLatin1String("delivered")) return strings.delivered();
    if (status == QLatin1String("failed")) return strings.failed();
    if (status == QLatin1String("cancelled")) return strings.cancelled();
    return {};
}

QString ContactMessageWidgetState::statusIcon() const {
    if (!isOutgoing()) return {};
    const QString &status = _message.status;
    if (status == QLatin1String("sending")) return QStringLiteral("pending");
    if (status == QLatin1String("delivered")) return QStringLiteral("check_circle");
    if (status == QLatin1String("failed")) return QStringLiteral("error");
    if (status == QLatin1String("cancelled")) return QStringLiteral("cancel");
    return {};
}

QColor ContactMessageWidgetState::statusColour() const {
    return QColor::fromRgba(isFailedOrCancelled(_message.status) ? kFailedRed : kGrey600);
}

QString ContactMessageWidgetState::bottomText() const {
    // The sender's time is multiplied by 1000 to match the milliseconds of _message.timestamp:
    // 1700000000 becomes 1700000000000.
    const QString sent = TimeUtil::formatTimestamp(isOutgoing() ? _message.timestamp : _message.senderTimestamp * 1000);
    if (!showDetails()) return sent;
    const AppLocalizations &strings = R::strings();
    QStringList lines{strings.sent() + QStringLiteral(": ") + sent,
                      strings.received() + QStringLiteral(": ") + TimeUtil::formatTimestamp(_message.timestamp)};
    if (_message.snr)
        lines.append(QStringLiteral("SNR: ") + DecimalUtil::shortestText(*_message.snr) + QStringLiteral(" dB"));
    return lines.join(QLatin1Char('\n'));
}

QColor ContactMessageWidgetState::backgroundColour() const {
    // Checked before the direction, so the red of a failed message replaces the own-message blue.
    if (isFailedOrCancelled(_message.status)) return QColor::fromRgba(kFailedRed);
    return QColor::fromRgba(isOutgoing() ? kOwnContactBubble : kReceivedContactBubble);
}

QColor ContactMessageWidgetState::textColour() const {
    return isOutgoing() || isFailedOrCancelled(_message.status) ? Qt::white : Qt::black;
}

// The keys must match the strings act() compares with. A message has one status, so cancel and
// retry_sending never appear together.
QStringList ContactMessageWidgetState::sheetActionKeys() const {
    QStringList actions{QStringLiteral("copy_text")};
    if (_message.status == QLatin1String("sending")) actions.append(QStringLiteral("cancel"));
    if (isFailedOrCancelled(_message.status)) actions.append(QStringLiteral("retry_sending"));
    actions.append(QStringLiteral("delete"));
    return actions;
}

QCoro::Task<std::optional<QString>> ContactMessageWidgetState::askAction() {
    co_return co_await Navigator::instance().open<ContactMessageActionsSheetState>(
        {.message = _message, .isOutgoing = isOutgoing(), .actions = sheetActionKeys()});
}

// Keys without a branch here, copy_text among them, emit nothing.
void ContactMessageWidgetState::act(const QString &action) {
    if (action == QLatin1String("cancel")) {
        Q_EMIT cancel();
    } else if (action == QLatin1String("retry_sending")) {
        Q_EMIT retry();
    } else if (action == QLatin1String("delete")) {
        Q_EMIT deleteMessage();
    }
}

void ContactMessageWidgetState::openAuthor() {
    // Looked up again at the tap, so the current contacts list decides whether a screen opens.
    const auto author = findRoomPostAuthorContact();
    if (!author) return;
    Navigator::instance().open<ContactScreenState>({.publicKey = author->publicKey});
}
