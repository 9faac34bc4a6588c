#include "contact_messages_screen_state.h"

#include "database/contact_message_history.h"
#include "database/contact_message_list_query.h"
#include "exceptions/device_not_connected_exception.h"
#include "logging/app_logger.h"
#include "manager/connection_manager.h"
#include "manager/direct_message_send_observer.h"
#include "manager/direct_message_sender.h"
#include "manager/request_manager.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "services/screen_wakelock_service.h"
#include "services/service_locator.h"
#include "utils/call.h"
#include "utils/contact_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigation_util.h"
#include "utils/navigator.h"
#include "utils/path_util.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace {
QCoro::Task<void> releaseWakelock(std::unique_ptr<ScreenWakelockService> service) {
    co_await service->disableWakeLock();
}
} // namespace

// What a send tells the open screen; it goes with the screen.
class ContactMessagesSendObserver : public DirectMessageSendObserver {
public:
    explicit ContactMessagesSendObserver(ContactMessagesScreenState *screen)
        : DirectMessageSendObserver(screen), _screen(screen) {}
    void composerTextSent() override { _screen->setComposerText({}); }
    void sendBusyEnded() override { _screen->setSending(false); }

private:
    ContactMessagesScreenState *_screen;
};

const ScreenRegistration &ContactMessagesScreenState::registration = ScreenRegistry::add<ContactMessagesScreenState>();

ContactMessagesScreenState::ContactMessagesScreenState(Args args, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(args.publicKey)),
      _infoBannerText(args.options.infoBannerText.value_or(QString())),
      _roomLoginResponse(std::move(args.options.roomLoginResponse)), _observer(new ContactMessagesSendObserver(this)) {
    // Without a key there is no contact to know.
    if (_publicKey.isEmpty()) {
        setContact(std::nullopt);
        return;
    }
    _composerShown = args.options.showMessageComposer && !showsNoPermissionBanner();
    _database = context().store();
    if (_database) {
        _contactWatch = _database->watchContact(_publicKey);
        _contactWatch->listen(this, [this](const std::optional<Contact> &row) { setContact(row); });
        _contactsWatch = _database->watchContacts();
        _contactsWatch->listen(this, [this](const QList<Contact> &rows) {
            _contacts = rows;
            Q_EMIT contactsChanged();
        });
    } else {
        // Without a store nothing is known of the contact.
        setContact(std::nullopt);
    }
    start(init());
}

ContactMessagesScreenState::~ContactMessagesScreenState() {
    // Every way out of the screen keeps the composer's text as the draft
    // (an empty one too). The write is queued now and outlives the screen.
    if (_database && _saveDrafts) _database->saveContactDraftMessageText(_composerText, _publicKey);
    // Released also when it was never taken.
    std::unique_ptr<ScreenWakelockService> wakelock = std::move(_wakelock);
    if (!wakelock) {
        try {
            wakelock = ServiceLocator::get<ScreenWakelockService>();
        } catch (const std::logic_error &) {
        }
    }
    if (wakelock) releaseWakelock(std::move(wakelock));
}

QString ContactMessagesScreenState::publicKeyHex() const { return HexUtil::bytesToHex(_publicKey); }

QByteArray ContactMessagesScreenState::ownPublicKey() const {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? self->publicKey : QByteArray();
}

OwnedTask<void> ContactMessagesScreenState::init() {
    _jumpToOldestUnread = co_await Preferences::shouldJumpToOldestUnreadMessage().get();
    if (co_await Preferences::shouldKeepScreenOnWhileViewingMessages().get()) {
        try {
            _wakelock = ServiceLocator::get<ScreenWakelockService>();
            co_await _wakelock->enableWakeLock();
        } catch (const std::logic_error &error) {
            AppLogger::logDebug(QString::fromLatin1("[ContactMessagesScreen] no wake lock: ") +
                                QString::fromUtf8(error.what()));
        }
    }
    if (!_database) co_return;
    co_await findOldestUnread();
    startMessages();
    _saveDrafts = co_await Preferences::shouldSaveDraftMessages().get();
    if (_saveDrafts) {
        const std::optional<Contact> stored = co_await call([&] { return _database->getContact(_publicKey); });
        if (stored && stored->draftMessageText && _composerText.isEmpty()) setComposerText(*stored->draftMessageText);
    }
}

OwnedTask<void> ContactMessagesScreenState::findOldestUnread() {
    const auto readState = co_await call([&] { return _database->getContactMessagesReadState(_publicKey); });
    // A conversation never opened marks nothing unread.
    if (!readState) co_return;
    const auto oldest = co_await call([&] {
        return _database->getOldestUnreadContactMessage(_publicKey, readState->lastReadTimestamp, ownPublicKey());
    });
    if (!oldest) co_return;
    _oldestUnreadId = oldest->id;
    Q_EMIT oldestUnreadChanged();
}

void ContactMessagesScreenState::startMessages() {
    // Opened on the oldest unread message, the list reads the rows around it
    // first: the view never lays out the newest ones only to leave them.
    const std::optional<int64_t> around = _jumpToOldestUnread ? _oldestUnreadId : std::nullopt;
    _messages = std::make_unique<ConversationListModel>(
        _database.get(), std::make_shared<ContactMessageListQuery>(publicKeyHex(), HexUtil::bytesToHex(ownPublicKey())),
        "timestamp", StoreListModel::defaultPageSize, nullptr, around);
    connect(_messages.get(), &StoreListModel::firstPageRead, this, &ContactMessagesScreenState::onFirstPage);
    connect(_messages.get(), &StoreListModel::storeChangeApplied, this, &ContactMessagesScreenState::onStoreChange);
    const auto countChanged = [this] {
        Q_EMIT hasMessagesChanged();
        Q_EMIT bannersChanged();
    };
    connect(_messages.get(), &QAbstractItemModel::rowsInserted, this, countChanged);
    connect(_messages.get(), &QAbstractItemModel::rowsRemoved, this, countChanged);
    Q_EMIT messagesChanged();
}

void ContactMessagesScreenState::onFirstPage() {
    Q_EMIT messagesLoadedChanged();
    Q_EMIT hasMessagesChanged();
    Q_EMIT bannersChanged();
    // One jump per opening, tried on the first page only.
    if (_jumpToOldestUnread && !_jumpDone) {
        _jumpDone = true;
        if (_oldestUnreadId) start(jumpTo(*_oldestUnreadId, true, false));
    }
    updateReadState();
}

void ContactMessagesScreenState::onStoreChange() {
    updateReadState();
    if (_searching) start(loadCount());
}

void ContactMessagesScreenState::updateReadState() {
    if (_database) start(markRead());
}

OwnedTask<void> ContactMessagesScreenState::markRead() {
    co_await call([&] { return _database->updateContactMessagesReadState(_publicKey); });
}

OwnedTask<void> ContactMessagesScreenState::jumpTo(int64_t messageId, bool atTop, bool highlight) {
    if (!_messages) co_return;
    // A far message is shown in a window of its neighbours, read at once.
    const int index = co_await _messages->showRow(messageId);
    if (index < 0) co_return;
    Q_EMIT positionRequested(index, atTop);
    if (highlight) setHighlight(messageId);
}

OwnedTask<void> ContactMessagesScreenState::loadCount() {
    if (!_database) co_return;
    const ContactMessageHistory history(publicKeyHex(), HexUtil::bytesToHex(ownPublicKey()));
    _messageCount = co_await call(
        [&] { return _database->run([history](SqlSession &session) { return history.count(session); }); });
    Q_EMIT searchChanged();
}

void ContactMessagesScreenState::setContact(std::optional<Contact> contact) {
    _contact = std::move(contact);
    _contactLoaded = true;
    Q_EMIT contactChanged();
    Q_EMIT bannersChanged();
}

QString ContactMessagesScreenState::title() const {
    if (_contact) return ContactUtil::getDisplayName(*_contact);
    return _contactLoaded ? R::strings().unknown_contact() : QString();
}

QString ContactMessagesScreenState::subtitle() const {
    if (!_contact) return {};
    return R::strings().path() + QStringLiteral(": ") + PathUtil::getContactHopsAwayAsString(*_contact);
}

bool ContactMessagesScreenState::showsNoPermissionBanner() const {
    return _roomLoginResponse && _roomLoginResponse->aclPermissions && *_roomLoginResponse->aclPermissions == 0;
}

bool ContactMessagesScreenState::showsAddMeBanner() const {
    return messagesLoaded() && !hasMessages() && _contact && _contact->type == 1 && !_searching;
}

QString ContactMessagesScreenState::emptyText() const {
    if (_contact && _contact->type == 3) return R::strings().messages_sent_to_this_room_can_be_seen_by_other_members();
    return R::strings().be_the_first_to_say_hello();
}

// Search.

void ContactMessagesScreenState::startSearch() {
    if (!_contact) return;
    _searching = true;
    setHighlight(std::nullopt);
    _searchQuery.clear();
    _searchResults.reset();
    Q_EMIT searchChanged();
    Q_EMIT bannersChanged();
    start(loadCount());
}

void ContactMessagesScreenState::setSearchQuery(const QString &query) {
    if (!_searching || !_database) return;
    if (query == _searchQuery) return;
    _searchQuery = query;
    _searchResults = query.isEmpty()
                         ? nullptr
                         : std::make_unique<ConversationListModel>(
                               _database.get(),
                               std::make_shared<ContactMessageListQuery>(HexUtil::bytesToHex(_publicKey),
                                                                         HexUtil::bytesToHex(ownPublicKey()), query),
                               "timestamp");
    Q_EMIT searchChanged();
}

void ContactMessagesScreenState::clearSearch() {
    _searching = false;
    _searchQuery.clear();
    _searchResults.reset();
    Q_EMIT searchChanged();
    Q_EMIT bannersChanged();
}

QString ContactMessagesScreenState::searchLabel() const {
    return R::strings().search_x_messages(_messageCount) + QString::fromLatin1("...");
}

void ContactMessagesScreenState::tapSearchResult(qint64 messageId) {
    if (!_searching) return;
    clearSearch();
    jumpToMessageId(messageId);
}

void ContactMessagesScreenState::jumpToMessageId(qint64 messageId) { start(jumpTo(messageId, false, true)); }

void ContactMessagesScreenState::setHighlight(std::optional<int64_t> id) {
    const quint64 generation = ++_highlightGeneration;
    if (_highlightedId != id) {
        _highlightedId = id;
        Q_EMIT highlightChanged();
    }
    if (id) start(clearHighlightLater(generation));
}

OwnedTask<void> ContactMessagesScreenState::clearHighlightLater(quint64 generation) {
    co_await QCoro::sleepFor(_highlightDuration);
    if (generation != _highlightGeneration) co_return;
    _highlightedId.reset();
    Q_EMIT highlightChanged();
}

void ContactMessagesScreenState::setScrollOffset(double offset) {
    // The offset is the distance from the newest row loaded.
    if (StoreListModel *list = shownList()) list->setDistanceToNewest(offset);
    const bool shows = offset > scrollToBottomThreshold;
    if (shows == _showsScrollToBottom) return;
    _showsScrollToBottom = shows;
    Q_EMIT showsScrollToBottomChanged();
}

void ContactMessagesScreenState::setDistanceToOldest(double distance) {
    if (StoreListModel *list = shownList()) list->setDistanceToOldest(distance);
}

StoreListModel *ContactMessagesScreenState::shownList() const {
    return _searching && !_searchQuery.isEmpty() ? _searchResults.get() : _messages.get();
}

void ContactMessagesScreenState::scrollToBottom() { start(showNewest()); }

OwnedTask<void> ContactMessagesScreenState::showNewest() {
    // From a window of older rows the newest page is read first.
    if (_messages && !_searching) co_await _messages->showNewest();
    Q_EMIT scrollToBottomRequested();
}

// Message actions: local only, nothing reaches the radio.

void ContactMessagesScreenState::deleteMessage(qint64 messageId) { start(confirmDelete(messageId)); }

OwnedTask<void> ContactMessagesScreenState::confirmDelete(int64_t messageId) {
    const AppLocalizations &strings = R::strings();
    if (!co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_your_copy_of_this_message(),
                                                 strings.delete_message());
        }))
        co_return;
    if (!_database) co_return;
    co_await _database->deleteContactMessageById(messageId);
    co_await call([&] { return DialogUtil::showSuccessMessage(R::strings().message_deleted()); });
}

void ContactMessagesScreenState::deleteMessageHistory() { start(confirmDeleteHistory()); }

OwnedTask<void> ContactMessagesScreenState::confirmDeleteHistory() {
    const AppLocalizations &strings = R::strings();
    if (!co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_all_message_history(),
                                                 strings.delete_message_history());
        }))
        co_return;
    if (!_database) co_return;
    co_await call([&] { return _database->deleteContactMessageHistory(_publicKey, ownPublicKey()); });
    setScrollOffset(0);
    co_await call([&] { return DialogUtil::showSuccessMessage(R::strings().messages_deleted()); });
}

void ContactMessagesScreenState::cancelSendingMessage(qint64 messageId) {
    if (_database) _database->setMessageCancelledById(messageId);
}

void ContactMessagesScreenState::retryMessage(qint64 messageId) { start(retry(messageId)); }

OwnedTask<void> ContactMessagesScreenState::retry(int64_t messageId) {
    // The retry waits for the send that holds the button; the old row stays
    // until the new one is stored.
    while (_sending)
        co_await qCoro(this, &ContactMessagesScreenState::sendingChanged);
    if (!ConnectionManager::isConnected()) {
        co_await call(
            [&] { return DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())); });
        co_return;
    }
    if (!_database) co_return;
    const std::optional<ContactMessage> row = co_await _database->getContactMessageById(messageId);
    if (!row || _sending) co_return;
    startSend(false, row->text_, messageId);
}

// The app bar and its menu.

void ContactMessagesScreenState::openContact() {
    if (!_contact) return;
    Navigator::instance().open<ContactScreenState>({.publicKey = _publicKey});
}

void ContactMessagesScreenState::openRemoteManagement() {
    if (!_roomLoginResponse || _roomLoginResponse->isAdmin != 1) {
        DialogUtil::showErrorMessage(R::strings().you_must_login_as_an_admin_to_manage_this_room());
        return;
    }
    // A reply without the level byte hands over no level, which is not level 0.
    NavigationUtil::navigateToRoomServerAdmin(_publicKey, _roomLoginResponse->firmwareVerLevel);
}

void ContactMessagesScreenState::share() {
    if (_contact) ContactUtil::shareContact(*_contact);
}

void ContactMessagesScreenState::openSetPath() {
    if (!_contact) return;
    Navigator::instance().open<SetContactPathScreenState>({.contact = *_contact});
}

void ContactMessagesScreenState::resetPath() {
    if (_contact) RequestManager::resetContactPath(_publicKey);
}

// Sending.

void ContactMessagesScreenState::sendTextMessage(bool clearComposer, const QString &text) {
    if (text.isEmpty() || _sending) return;
    startSend(clearComposer, text, std::nullopt);
}

void ContactMessagesScreenState::startSend(bool clearComposer, const QString &text, std::optional<int64_t> replaces) {
    setSending(true);
    // The loop runs on by itself, also after the screen has closed.
    DirectMessageSender::instance().send({_publicKey, text, clearComposer, replaces, _observer});
}

void ContactMessagesScreenState::sendDirect() { start(sendWithPath(true)); }

void ContactMessagesScreenState::sendFlood() { start(sendWithPath(false)); }

// The path changes first; the send then reads it from the store.
OwnedTask<void> ContactMessagesScreenState::sendWithPath(bool direct) {
    if (_composerText.isEmpty() || _sending) co_return;
    if (direct) {
        if (!_contact) co_return;
        const Contact contact = *_contact;
        co_await call([&] { return RequestManager::setDirectContactPath(contact); });
    } else {
        co_await call([&] { return RequestManager::resetContactPath(_publicKey, false); });
    }
    send();
}

void ContactMessagesScreenState::setSending(bool sending) {
    if (_sending == sending) return;
    _sending = sending;
    Q_EMIT sendingChanged();
}

void ContactMessagesScreenState::setComposerText(const QString &text) {
    if (text == _composerText) return;
    _composerText = text;
    Q_EMIT composerTextChanged();
}
