/*
 * Drives the conversation with one contact: it watches the contact's row, lists its messages,
 * keeps draft and read state, and sends, retries and deletes messages. The constructor subscribes
 * to the store and starts init(), which finds the oldest unread row before the list is built
 * around it. Rows of the contact pass through setContact(), whose signals refresh title, path and
 * banners. sendTextMessage() and retry() meet in startSend(), which marks the screen as sending
 * until the observer reports the end.
 */
#include "contact_messages_screen_state.h"

#include "database/contact_message_history.h"
#include "database/contact_message_list_query.h"
#include "database/rows/contact_util.h"
#include "database/rows/path_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/direct_message_send_observer.h"
#include "manager/direct_message_sender.h"
#include "manager/request_manager.h"
#include "navigation/contact_sharing.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <qcoro/qcorosignal.h>

// What a send tells the open screen; it goes with the screen.
class ContactMessagesSendObserver : public DirectMessageSendObserver {
public:
    explicit ContactMessagesSendObserver(ContactMessagesScreenState *screen)
        : DirectMessageSendObserver(screen), _screen(screen) {}
    void composerTextSent() override { _screen->setComposerText({}); }
    // Ends the state set by startSend(); until this call sendTextMessage() drops new texts and
    // retry() waits.
    void sendBusyEnded() override { _screen->setSending(false); }

private:
    ContactMessagesScreenState *_screen;
};

const ScreenRegistration &ContactMessagesScreenState::registration = ScreenRegistry::add<ContactMessagesScreenState>();

ContactMessagesScreenState::ContactMessagesScreenState(Args args, QObject *parent)
    : ConversationScreenState(Screen::name, parent), _publicKey(std::move(args.publicKey)),
      _infoBannerText(args.options.infoBannerText.value_or(QString())),
      _roomLoginResponse(std::move(args.options.roomLoginResponse)), _observer(new ContactMessagesSendObserver(this)) {
    connect(this, &ConversationScreenState::messagesLoadedChanged, this, [this] {
        Q_EMIT hasMessagesChanged();
        Q_EMIT bannersChanged();
    });
    // Searching hides the add-me banner and the composer.
    connect(this, &ConversationScreenState::searchChanged, this, &ContactMessagesScreenState::bannersChanged);
    // Without a key there is no contact to know.
    if (_publicKey.isEmpty()) {
        setContact(std::nullopt);
        return;
    }
    // Settled once, as both inputs are fixed for the life of the screen; showsComposer() adds the
    // search condition on top.
    _composerShown = args.options.showMessageComposer && !showsNoPermissionBanner();
    _database = context().store();
    if (_database) {
        _contactWatch = _database->watchContact(_publicKey);
        // An empty row is passed on too: it is how the screen learns that the store has no such
        // contact.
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

ContactMessagesScreenState::~ContactMessagesScreenState() = default;

QString ContactMessagesScreenState::publicKeyHex() const { return HexUtil::bytesToHex(_publicKey); }

QByteArray ContactMessagesScreenState::ownPublicKey() const {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? self->publicKey : QByteArray();
}

// The order matters: startMessages() passes openingRow() to the list, so the search for the oldest
// unread row has to finish first. Without a store the screen stops after the preferences.
OwnedTask<void> ContactMessagesScreenState::init() {
    co_await openingPreferences();
    if (!_database) co_return;
    co_await findOldestUnread();
    startMessages();
    co_await restoreDraft();
}

// Works in two steps: the read state gives the time of the last reading, and the store then looks
// for the oldest unread message against that time and the own key. The result is the row's id, or
// nothing when all is read.
QCoro::Task<std::optional<int64_t>> ContactMessagesScreenState::readOldestUnread() const {
    const auto readState = co_await call([&] { return _database->getContactMessagesReadState(_publicKey); });
    // A conversation never opened marks nothing unread.
    if (!readState) co_return std::nullopt;
    const auto oldest = co_await call([&] {
        return _database->getOldestUnreadContactMessage(_publicKey, readState->lastReadTimestamp, ownPublicKey());
    });
    if (!oldest) co_return std::nullopt;
    co_return oldest->id;
}

QCoro::Task<std::optional<QString>> ContactMessagesScreenState::readDraft() const {
    const std::optional<Contact> stored = co_await call([&] { return _database->getContact(_publicKey); });
    co_return stored ? stored->draftMessageText : std::nullopt;
}

// The returned function holds its own copies of the store handle and the key instead of the
// screen, so it can still save the text once the screen is being torn down.
std::function<void(const QString &)> ContactMessagesScreenState::draftKeeper() const {
    return [database = _database, key = _publicKey](const QString &text) {
        database->saveContactDraftMessageText(text, key);
    };
}

void ContactMessagesScreenState::startMessages() {
    // Opened on the oldest unread message, the list reads the rows around it
    // first: the view never lays out the newest ones only to leave them.
    auto list = std::make_unique<ConversationListModel>(
        _database.get(), std::make_shared<ContactMessageListQuery>(publicKeyHex(), HexUtil::bytesToHex(ownPublicKey())),
        "timestamp", StoreListModel::defaultPageSize, nullptr, openingRow());
    // The first row arriving or the last one going flips hasMessages(), and with it the add-me
    // banner.
    const auto countChanged = [this] {
        Q_EMIT hasMessagesChanged();
        Q_EMIT bannersChanged();
    };
    connect(list.get(), &QAbstractItemModel::rowsInserted, this, countChanged);
    connect(list.get(), &QAbstractItemModel::rowsRemoved, this, countChanged);
    showMessages(std::move(list));
}

OwnedTask<void> ContactMessagesScreenState::markRead() {
    co_await call([&] { return _database->updateContactMessagesReadState(_publicKey); });
}

QCoro::Task<int64_t> ContactMessagesScreenState::countMessages() const {
    const ContactMessageHistory history(publicKeyHex(), HexUtil::bytesToHex(ownPublicKey()));
    // The inner function takes its own copy of the history, so the count does not depend on this
    // coroutine's local.
    co_return co_await call(
        [&] { return _database->run([history](SqlSession &session) { return history.count(session); }); });
}

std::unique_ptr<ConversationListModel> ContactMessagesScreenState::makeSearchResults(const QString &query) const {
    return std::make_unique<ConversationListModel>(
        _database.get(),
        std::make_shared<ContactMessageListQuery>(publicKeyHex(), HexUtil::bytesToHex(ownPublicKey()), query),
        "timestamp");
}

// The fields are set before the signals, because bindings read them back at once. _contactLoaded
// never returns to false, so a contact deleted later shows as unknown rather than as still
// loading.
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

// Only an explicit permission value of 0 shows the banner; a missing login reply, or a reply
// without the value, does not. The value itself is compared, as an optional holding 0 still tests
// true.
bool ContactMessagesScreenState::showsNoPermissionBanner() const {
    return _roomLoginResponse && _roomLoginResponse->aclPermissions && *_roomLoginResponse->aclPermissions == 0;
}

// Waits for messagesLoaded(), since a list still being read would look empty and flash the banner.
// Type 1 is a chat user.
bool ContactMessagesScreenState::showsAddMeBanner() const {
    return messagesLoaded() && !hasMessages() && _contact && _contact->type == 1 && !isSearching();
}

QString ContactMessagesScreenState::emptyText() const {
    if (_contact && _contact->type == 3) return R::strings().messages_sent_to_this_room_can_be_seen_by_other_members();
    return R::strings().be_the_first_to_say_hello();
}

// Message actions: local only, nothing reaches the radio.

QCoro::Task<void> ContactMessagesScreenState::deleteStoredMessage(int64_t messageId) {
    co_await _database->deleteContactMessageById(messageId);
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

// The wait is a loop because sendingChanged says only that the state changed, and another send may
// have taken the button before this one resumes.
OwnedTask<void> ContactMessagesScreenState::retry(int64_t messageId) {
    // The retry waits for the send that holds the button; the old row stays
    // until the new one is stored.
    while (isSending())
        co_await qCoro(this, &ContactMessagesScreenState::sendingChanged);
    // Checked after the wait, as the radio may have gone while the other send was running.
    if (!ConnectionManager::isConnected()) {
        co_await call(
            [&] { return DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())); });
        co_return;
    }
    if (!_database) co_return;
    const std::optional<ContactMessage> row = co_await _database->getContactMessageById(messageId);
    // Reading the row suspends: the message may be gone by now, or another send may have started,
    // and two must not overlap.
    if (!row || isSending()) co_return;
    // Passing false leaves the composer alone, as the text comes from the stored row; the id names
    // the row to be replaced.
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
    if (_contact) ContactSharing::shareContact(*_contact);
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
    // A text arriving during a send is dropped, not queued.
    if (text.isEmpty() || isSending()) return;
    startSend(clearComposer, text, std::nullopt);
}

// The sending state is set before the sender is called, so a second tap finds it, and a send that
// ends at once still clears it afterwards.
void ContactMessagesScreenState::startSend(bool clearComposer, const QString &text, std::optional<int64_t> replaces) {
    setSending(true);
    // The loop runs on by itself, also after the screen has closed.
    DirectMessageSender::instance().send({_publicKey, text, clearComposer, replaces, _observer});
}

void ContactMessagesScreenState::sendDirect() { start(sendWithPath(true)); }

void ContactMessagesScreenState::sendFlood() { start(sendWithPath(false)); }

// The path changes first; the send then reads it from the store.
OwnedTask<void> ContactMessagesScreenState::sendWithPath(bool direct) {
    // Refused before the path is touched, so that an empty or blocked send does not change the
    // contact's route.
    if (composerText().isEmpty() || isSending()) co_return;
    if (direct) {
        if (!_contact) co_return;
        // A copy, since the watch may replace or clear _contact while the request is awaited.
        const Contact contact = *_contact;
        co_await call([&] { return RequestManager::setDirectContactPath(contact); });
    } else {
        // Flooding needs just the key, so it goes on without a loaded contact.
        co_await call([&] { return RequestManager::resetContactPath(_publicKey, false); });
    }
    send();
}
