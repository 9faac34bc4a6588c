#include "widgets/message_composer_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "modals/channel_selector_bottom_sheet_state.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/channels/quick_messages_screen_state.h"
#include "screens/map/position_selector_screen_state.h"
#include "utils/hex_util.h"
#include "utils/result_dropped.h"
#include "utils/trellune_url_util.h"

#include <QGeoCoordinate>
#include <QVariantMap>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <vector>

namespace {
QVariantMap menuEntry(const char *action, const char *icon, const QString &title) {
    return {{QStringLiteral("action"), QString::fromLatin1(action)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("title"), title}};
}

// Where each extended grapheme cluster of `text` ends (UTF-16 offsets).
std::vector<qsizetype> graphemeEnds(const QString &text) {
    std::vector<qsizetype> ends;
    if (text.isEmpty()) return ends;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without ICU's data, whole code points.
        for (qsizetype i = 0; i < text.size();) {
            i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            ends.push_back(i);
        }
        return ends;
    }
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    it->setText(unicode);
    it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next())
        ends.push_back(end);
    return ends;
}
} // namespace

MessageComposerState::MessageComposerState(QObject *parent)
    : QObject(parent), _focusNode([this] { Q_EMIT sendRequested(); },
                                  [this] {
                                      // The selection becomes one line break, with the cursor after it.
                                      const int start = std::clamp(_keySelectionStart, 0, int(_text.size()));
                                      const int end = std::clamp(_keySelectionEnd, start, int(_text.size()));
                                      replaceText(_text.left(start) + QLatin1Char('\n') + _text.mid(end), start + 1);
                                  }) {
    connect(&_favourites, &QAbstractItemModel::rowsInserted, this, &MessageComposerState::hasFavouritesChanged);
    connect(&_favourites, &QAbstractItemModel::rowsRemoved, this, &MessageComposerState::hasFavouritesChanged);
}

MessageComposerState::~MessageComposerState() = default;

void MessageComposerState::start() {
    if (Preferences::shouldAutoFocusMessageComposer().value()) Q_EMIT focusRequested();
    if (_quickMessages) return;
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _quickMessages = _database->watchQuickMessages();
    _quickMessages->listen(this, [this](const QList<QuickMessage> &rows) { showFavourites(rows); });
}

void MessageComposerState::showFavourites(const QList<QuickMessage> &quickMessages) {
    QList<KeyedRowListModel::Row> rows;
    for (const QuickMessage &message : quickMessages) {
        if (message.isFavourite) rows.append({message.id, {message.text_}});
    }
    _favourites.replace(rows);
}

void MessageComposerState::setText(const QString &text) {
    if (text == _text) return;
    replaceText(text, int(text.size()));
}

void MessageComposerState::setCursorPosition(int position) {
    if (position == _cursorPosition) return;
    _cursorPosition = position;
    Q_EMIT cursorPositionChanged();
    updateSuggestions();
}

void MessageComposerState::setMaxBytes(int maxBytes) {
    if (maxBytes == _maxBytes) return;
    _maxBytes = maxBytes;
    Q_EMIT maxBytesChanged();
    Q_EMIT textChanged();
}

void MessageComposerState::setMentionsEnabled(bool enabled) {
    if (enabled == _mentionsEnabled) return;
    _mentionsEnabled = enabled;
    Q_EMIT mentionsChanged();
    updateSuggestions();
}

void MessageComposerState::setMentionNames(const QStringList &names) {
    if (names == _mentionNames) return;
    _mentionNames = names;
    Q_EMIT mentionsChanged();
    updateSuggestions();
}

int MessageComposerState::byteCount() const { return int(_text.toUtf8().size()); }

QString MessageComposerState::counterText() const {
    return QString::number(byteCount()) + QLatin1Char('/') + QString::number(_maxBytes);
}

QVariantList MessageComposerState::attachMenu() const {
    const auto &strings = R::strings();
    return {menuEntry("my_contact_info", "badge", strings.my_contact_info()),
            menuEntry("my_current_position", "pin_drop", strings.my_current_position()),
            menuEntry("share_channel", "tag", strings.share_channel()),
            menuEntry("share_contact", "person_add", strings.share_contact()),
            menuEntry("share_location_from_map", "map", strings.share_location_from_map()),
            menuEntry("quick_messages", "quickreply", strings.quick_messages())};
}

int MessageComposerState::graphemeCount(const QString &text) { return int(graphemeEnds(text).size()); }

QString MessageComposerState::leftGraphemes(const QString &text, int count) {
    if (count <= 0) return {};
    const std::vector<qsizetype> ends = graphemeEnds(text);
    return count >= int(ends.size()) ? text : text.left(ends.at(count - 1));
}

void MessageComposerState::fieldEdited(const QString &text, int cursorPosition) {
    if (text == _text) {
        setCursorPosition(cursorPosition);
        return;
    }
    const int count = graphemeCount(text);
    // A change within the limit, or one that shortens a text set longer than
    // it (by a quick message, a mention), goes through.
    if (count <= _maxBytes || count < graphemeCount(_text)) {
        _text = text;
        _cursorPosition = cursorPosition;
        Q_EMIT textChanged();
        Q_EMIT cursorPositionChanged();
        updateSuggestions();
        Q_EMIT edited();
        return;
    }
    // Beyond the field's limit: a full text stays as it was, a shorter one
    // takes what fits.
    if (graphemeCount(_text) >= _maxBytes) {
        Q_EMIT textSet();
        return;
    }
    const QString cut = leftGraphemes(text, _maxBytes);
    replaceText(cut, std::min(cursorPosition, int(cut.size())));
}

bool MessageComposerState::handleKeyPress(int key, int modifiers, bool isAutoRepeat, int selectionStart,
                                          int selectionEnd) {
    _keySelectionStart = std::min(selectionStart, selectionEnd);
    _keySelectionEnd = std::max(selectionStart, selectionEnd);
    HardwareKeyboardShiftEnterFocusNode::KeyEvent event;
    event.key = key;
    event.modifiers = Qt::KeyboardModifiers(modifiers);
    event.isAutoRepeat = isAutoRepeat;
    return _focusNode.onKeyEvent(event) == HardwareKeyboardShiftEnterFocusNode::KeyEventResult::handled;
}

void MessageComposerState::replaceText(const QString &text, int cursorPosition) {
    const bool changed = text != _text;
    _text = text;
    _cursorPosition = cursorPosition;
    if (changed) Q_EMIT textChanged();
    Q_EMIT cursorPositionChanged();
    Q_EMIT textSet();
    updateSuggestions();
    if (changed) Q_EMIT edited();
}

void MessageComposerState::updateSuggestions() {
    QStringList suggestions;
    if (_mentionsEnabled && _cursorPosition >= 0) {
        const QString before = _text.left(_cursorPosition);
        const qsizetype at = before.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            const QString query = before.mid(at + 1).toLower();
            for (const QString &name : std::as_const(_mentionNames)) {
                if (query.isEmpty() || name.toLower().contains(query)) suggestions.append(name);
            }
        }
    }
    if (suggestions == _suggestions) return;
    _suggestions = suggestions;
    Q_EMIT mentionSuggestionsChanged();
}

void MessageComposerState::chooseMention(const QString &name) {
    if (_cursorPosition < 0) return;
    const QString before = _text.left(_cursorPosition);
    const qsizetype at = before.lastIndexOf(QLatin1Char('@'));
    if (at < 0) return;
    const QString inserted = QStringLiteral("@[") + name + QStringLiteral("] ");
    replaceText(before.left(at) + inserted + _text.mid(_cursorPosition), int(at + inserted.size()));
}

void MessageComposerState::onQuickMessageSelected(const QString &text) { replaceText(text, int(text.size())); }

void MessageComposerState::selectFavourite(int row) {
    const QVariant text = _favourites.value(row, QByteArrayLiteral("text"));
    if (text.isValid()) onQuickMessageSelected(text.toString());
}

void MessageComposerState::appendPiece(const QString &piece) {
    const QString addition = _text.isEmpty() ? piece : QLatin1Char(' ') + piece;
    if (getRemainingBytes() < addition.toUtf8().size()) {
        _tasks.start(
            []() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(R::strings().message_too_long()); });
        return;
    }
    const QString text = _text + addition;
    replaceText(text, int(text.size()));
}

void MessageComposerState::attachContact(const QByteArray &publicKey, int type, const QString &name) {
    appendPiece(QLatin1Char('<') + HexUtil::bytesToHex(publicKey) + QLatin1Char(':') + QString::number(type) +
                QLatin1Char(':') + name + QLatin1Char('>'));
}

void MessageComposerState::attachPosition(double latitude, double longitude) {
    appendPiece(QString::number(latitude, 'f', 6) + QLatin1Char(',') + QString::number(longitude, 'f', 6));
}

void MessageComposerState::attachChannel(const QString &name, const QString &regionScopeName,
                                         const QByteArray &secret) {
    appendPiece(TrelluneUrlUtil::addChannel(name, HexUtil::bytesToHex(secret),
                                            regionScopeName.isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(regionScopeName)));
}

void MessageComposerState::attach(const QString &action) {
    if (action == QLatin1String("my_contact_info")) {
        if (const auto self = ConnectionManager::currentSelfInfo()) attachContact(self->publicKey, 1, self->name);
    } else if (action == QLatin1String("my_current_position")) {
        _tasks.start(attachOwnPosition());
    } else if (action == QLatin1String("share_channel")) {
        _tasks.start(pickChannel());
    } else if (action == QLatin1String("share_contact")) {
        _tasks.start(pickContact());
    } else if (action == QLatin1String("share_location_from_map")) {
        _tasks.start(pickPosition());
    } else if (action == QLatin1String("quick_messages")) {
        openQuickMessages();
    }
}

void MessageComposerState::openQuickMessages() { _tasks.start(pickQuickMessage()); }

OwnedTask<void> MessageComposerState::attachOwnPosition() {
    std::optional<SelfInfoResponse> self;
    try {
        self = co_await ConnectionManager::connection().getSelfInfo(_selfInfoTimeout);
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        // No radio, no answer in time, or an error: what is known already.
    }
    if (!self) self = ConnectionManager::currentSelfInfo();
    if (!self) co_return;
    if (self->advLat == 0 || self->advLon == 0) {
        co_await DialogUtil::showInfoMessage(R::strings().this_node_doesnt_have_a_valid_position());
        co_return;
    }
    attachPosition(self->advLat / 1000000.0, self->advLon / 1000000.0);
}

OwnedTask<void> MessageComposerState::pickChannel() {
    const std::optional<Channel> channel = co_await Navigator::instance().open<ChannelSelectorBottomSheetState>({});
    if (channel) attachChannel(channel->name, channel->regionScopeName.value_or(QString()), channel->secret);
}

OwnedTask<void> MessageComposerState::pickContact() {
    // One contact, every type filter on.
    const std::optional<QList<Contact>> contacts =
        co_await Navigator::instance().open<ContactSelectorBottomSheetState>({});
    if (!contacts || contacts->size() != 1) co_return;
    const Contact &contact = contacts->constFirst();
    attachContact(contact.publicKey, int(contact.type), ContactUtil::getDisplayName(contact));
}

OwnedTask<void> MessageComposerState::pickPosition() {
    const std::optional<QGeoCoordinate> position = co_await Navigator::instance().open<PositionSelectorScreenState>({});
    if (position) attachPosition(position->latitude(), position->longitude());
}

OwnedTask<void> MessageComposerState::pickQuickMessage() {
    const std::optional<QuickMessage> picked = co_await Navigator::instance().open<QuickMessagesScreenState>({});
    if (picked) onQuickMessageSelected(picked->text_);
}
