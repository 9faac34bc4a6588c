/*
 * Derives what a bubble shows from one channel message row, computing it at each read instead of
 * storing it. The message's direction decides most results: body, colours, delivery line and sheet
 * actions. The sheet yields an action key and `act` turns it into a signal, so resending, blocking
 * or deleting is left to whoever listens.
 */
#include "widgets/channel_message_widget_state.h"

#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "database/rows/path_util.h"
#include "manager/connection_manager.h"
#include "modals/message_actions_sheet_state.h"
#include "navigation/navigator.h"
#include "r.h"
#include "utils/decimal_util.h"
#include "utils/message_util.h"
#include "utils/time_util.h"

namespace {

constexpr uint32_t kOwnBubble = 0xFF2563EB;
constexpr uint32_t kReceivedBubble = 0xFFE0E0E0;
constexpr uint32_t kMentionAmber = 0xFFFFA000;
// The translucent amber behind a row that mentions the own node.
constexpr int kMentionBackgroundAlpha = 0x26;
const QString kSeparator = QStringLiteral(" \u2022 ");

QString ownNodeName() {
    const auto selfInfo = ConnectionManager::currentSelfInfo();
    return selfInfo ? selfInfo->name : QString();
}

// The scope name without its first "#", or "(unknown)" when there is none.
QString scopeText(const std::optional<QString> &scopeName) {
    if (!scopeName) return QStringLiteral("(unknown)");
    QString name = *scopeName;
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    if (hash >= 0) name.remove(hash, 1);
    return name;
}

// The low six bits hold the hop count and the two bits above them the bytes per hop less one. For
// 0x43 (67) this gives 3 hops, and 67 / 64 + 1 = 2 bytes per hop.
int hopCount(int64_t pathLen) { return int(pathLen & 0x3F); }
// Masking to one byte first keeps the result within 1 to 4, whatever higher bits are set.
int bytesPerHop(int64_t pathLen) { return int((pathLen & 0xFF) / 64 + 1); }

} // namespace

ChannelMessageWidgetState::ChannelMessageWidgetState(QObject *parent) : MessageBubbleState(parent) {}

void ChannelMessageWidgetState::setMessage(const ChannelMessage &message) {
    if (message == _message) return;
    // The base class gets the new id before the row is replaced, so `messageId` still returns the
    // old one during this call.
    showingMessage(message.id);
    _message = message;
    Q_EMIT changed();
}

void ChannelMessageWidgetState::setMessageValue(const QVariant &message) {
    setMessage(message.canConvert<ChannelMessage>() ? message.value<ChannelMessage>() : ChannelMessage{});
}

void ChannelMessageWidgetState::setShowHops(bool show) {
    if (show == _showHops) return;
    _showHops = show;
    Q_EMIT changed();
}

void ChannelMessageWidgetState::setShowPathHashSize(bool show) {
    if (show == _showPathHashSize) return;
    _showPathHashSize = show;
    Q_EMIT changed();
}

void ChannelMessageWidgetState::setShowRegionScope(bool show) {
    if (show == _showRegionScope) return;
    _showRegionScope = show;
    Q_EMIT changed();
}

QString ChannelMessageWidgetState::text() const {
    if (isOutgoing()) return _message.text_;
    // Only the first ": " separates the sender; later ones belong to the body.
    const qsizetype separator = _message.text_.indexOf(QLatin1String(": "));
    // The 2 skips the colon and the blank: "Node: at 5: ok" gives "at 5: ok". A received text
    // without a separator gives an empty body.
    return separator < 0 ? QString() : _message.text_.mid(separator + 2);
}

QString ChannelMessageWidgetState::senderName() const {
    return isOutgoing() ? QString() : ChannelUtil::getChannelMessageSenderName(_message.text_);
}

QColor ChannelMessageWidgetState::senderColour() const {
    return QColor::fromRgba(ContactUtil::getColourForContactName(1, senderName(), 35));
}

bool ChannelMessageWidgetState::mentionsSelf() const {
    // The direction is tested first, so an own message needs no lookup of the own name.
    return !isOutgoing() && MessageUtil::isMentioningSelf(_message.text_, ownNodeName());
}

QString ChannelMessageWidgetState::deliveryText() const {
    if (!isOutgoing()) return {};
    // `deliveryIcon` uses the same limit of one repeat; change both together or text and icon will
    // disagree.
    if (_message.repeatsHeardCount < 1) return R::strings().sent();
    return R::strings().heard_x_repeats(_message.repeatsHeardCount);
}

QString ChannelMessageWidgetState::deliveryIcon() const {
    if (!isOutgoing()) return {};
    return _message.repeatsHeardCount < 1 ? QStringLiteral("check_circle_outline") : QStringLiteral("check_circle");
}

QString ChannelMessageWidgetState::bottomText() const {
    // The two stamps differ by a factor of 1000, hence the multiplication. A received message
    // shows the sender's time here, not its arrival.
    const QString sent = TimeUtil::formatTimestamp(isOutgoing() ? _message.timestamp : _message.senderTimestamp * 1000);
    const std::optional<int64_t> &pathLen = _message.pathLen;
    if (showDetails()) {
        if (isOutgoing()) return {};
        QStringList lines{QStringLiteral("Sent: ") + sent,
                          QStringLiteral("Received: ") + TimeUtil::formatTimestamp(_message.timestamp)};
        // A value the row lacks adds no line. The path length feeds two lines: 0x43 gives "Path
        // Hash Size: 2-byte" here and "Hops: 3" further down.
        if (pathLen) lines.append(QStringLiteral("Path Hash Size: %1-byte").arg(bytesPerHop(*pathLen)));
        // The transport code decides whether there is a region line, the scope name only what it
        // says: a code without a name shows "(unknown)".
        if (_message.transportCode1)
            lines.append(R::strings().region() + QStringLiteral(": ") + scopeText(_message.regionScopeName));
        if (_message.snr)
            lines.append(QStringLiteral("SNR: ") + DecimalUtil::shortestText(*_message.snr) + QStringLiteral(" dB"));
        if (pathLen) lines.append(QStringLiteral("Hops: %1").arg(hopCount(*pathLen)));
        return lines.join(QLatin1Char('\n'));
    }
    QString line = sent;
    // Own messages stop at the time, whatever the three switches say.
    if (isOutgoing()) return line;
    if (_showHops && pathLen) line += kSeparator + PathUtil::formatHops(hopCount(*pathLen));
    if (_showPathHashSize && pathLen) line += kSeparator + QStringLiteral("%1-byte").arg(bytesPerHop(*pathLen));
    if (_showRegionScope && _message.transportCode1) line += kSeparator + scopeText(_message.regionScopeName);
    return line;
}

QColor ChannelMessageWidgetState::backgroundColour() const {
    return QColor::fromRgba(isOutgoing() ? kOwnBubble : kReceivedBubble);
}

QColor ChannelMessageWidgetState::textColour() const { return isOutgoing() ? Qt::white : Qt::black; }

QColor ChannelMessageWidgetState::replyToMeBackgroundColour() const {
    QColor colour = QColor::fromRgba(kMentionAmber);
    // The amber constant is opaque, so the alpha is set apart: 0x26 is 38 of 255, about 15
    // percent.
    colour.setAlpha(kMentionBackgroundAlpha);
    return colour;
}

QColor ChannelMessageWidgetState::replyToMeBorderColour() const { return QColor::fromRgba(kMentionAmber); }

QStringList ChannelMessageWidgetState::sheetActionKeys() const {
    QStringList actions;
    // Sending again is offered only while no repeat has been heard; the first one removes the
    // entry.
    if (isOutgoing() && _message.repeatsHeardCount == 0) actions.append(QStringLiteral("send_again"));
    actions.append(QStringLiteral("copy_text"));
    if (isOutgoing()) {
        actions.append(QStringLiteral("heard_repeats"));
    } else {
        actions.append(QStringLiteral("reply"));
        actions.append(QStringLiteral("view_message_paths"));
        actions.append(QStringLiteral("block_sender"));
    }
    actions.append(QStringLiteral("delete"));
    return actions;
}

QCoro::Task<std::optional<QString>> ChannelMessageWidgetState::askAction() {
    // The keys are worked out when the sheet is opened, so a repeat heard later does not change
    // the list handed over.
    co_return co_await Navigator::instance().open<ChannelMessageActionsSheetState>(
        {.message = _message, .isOutgoing = isOutgoing(), .actions = sheetActionKeys()});
}

// The strings must match those of `sheetActionKeys` letter for letter, as an unmatched key emits
// nothing. "copy_text" has no branch, so no signal follows it here.
void ChannelMessageWidgetState::act(const QString &action) {
    if (action == QLatin1String("send_again")) {
        Q_EMIT retry();
    } else if (action == QLatin1String("heard_repeats")) {
        Q_EMIT viewHeardRepeats();
    } else if (action == QLatin1String("reply")) {
        Q_EMIT mention();
    } else if (action == QLatin1String("view_message_paths")) {
        Q_EMIT viewHeardVia();
    } else if (action == QLatin1String("block_sender")) {
        Q_EMIT blockSender();
    } else if (action == QLatin1String("delete")) {
        Q_EMIT deleteMessage();
    }
}
