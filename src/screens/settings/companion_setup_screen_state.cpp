/*
 * Shows the parsed contents of a setup link as rows and applies them to the radio and the database
 * on request. The items are const after construction, so a list index can serve as an item's
 * identity in the sets that track what is being added and what has been added. An add marks its
 * index, signals the view, awaits the work with its failure caught, then clears the mark and
 * signals again before it shows an error. The radio write takes another path: the application owns
 * that task, which reports back to the screen only if it still exists.
 */
#include "screens/settings/companion_setup_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "database/rows/transport_key_util.h"
#include "manager/connection_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

const ScreenRegistration &CompanionSetupScreenState::registration = ScreenRegistry::add<CompanionSetupScreenState>();

// _setup is declared before _items and is therefore initialized first, whatever the order written
// here. Parsing reads _setup, so swapping the two declarations would parse an object that is not
// yet constructed.
CompanionSetupScreenState::CompanionSetupScreenState(Args args, QObject *parent)
    : ScreenState(parent), _setup(std::move(args.setup)), _items(CompanionSetupItems::parse(_setup)) {
    // The getters build their texts on every read, so these signals are enough to make bindings
    // fetch them in the new language.
    connect(R::instance(), &R::stringsChanged, this, &CompanionSetupScreenState::textsChanged);
    connect(R::instance(), &R::stringsChanged, this, &CompanionSetupScreenState::channelsChanged);
}

QString CompanionSetupScreenState::websiteLabel() const {
    const QString text = website();
    // Strict parsing rejects a malformed text instead of repairing it. An empty text is also
    // invalid, so both come back unchanged below.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return text;
    return url.host();
}

QString CompanionSetupScreenState::presetTitle() const {
    return _items.radioSettings ? _items.radioSettings->title : QString();
}

QString CompanionSetupScreenState::presetDescription() const {
    return _items.radioSettings ? _items.radioSettings->description : QString();
}

QString CompanionSetupScreenState::detailsText() const {
    return _items.radioSettings ? CompanionSetupItems::detailsText(*_items.radioSettings) : QString();
}

void CompanionSetupScreenState::setDetailsExpanded(bool expanded) {
    if (_detailsExpanded == expanded) return;
    _detailsExpanded = expanded;
    Q_EMIT detailsExpandedChanged();
}

QVariantList CompanionSetupScreenState::channels() const {
    QVariantList shown;
    for (qsizetype i = 0; i < _items.channels.size(); ++i) {
        const CompanionSetupItems::Channel &channel = _items.channels.at(i);
        // The index is what addChannel expects back. An added channel can be added again, so
        // adding and added may both be true during the repeat.
        shown.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("name"), channel.name},
            {QStringLiteral("icon"), ChannelUtil::getChannelIconFromDetails(channel.name, channel.secret)},
            {QStringLiteral("typeLabel"), ChannelUtil::getChannelTypeLabelFromDetails(channel.name, channel.secret)},
            {QStringLiteral("adding"), _addingChannels.contains(int(i))},
            {QStringLiteral("added"), _addedChannels.contains(int(i))}});
    }
    return shown;
}

QVariantList CompanionSetupScreenState::contacts() const {
    QVariantList shown;
    for (qsizetype i = 0; i < _items.contacts.size(); ++i) {
        const CompanionSetupItems::Contact &contact = _items.contacts.at(i);
        shown.append(QVariantMap{{QStringLiteral("index"), int(i)},
                                 {QStringLiteral("name"), contact.name},
                                 {QStringLiteral("type"), contact.type},
                                 {QStringLiteral("shortKey"), ContactUtil::formatPublicKeyShort(contact.publicKey)},
                                 {QStringLiteral("adding"), _addingContacts.contains(int(i))},
                                 {QStringLiteral("added"), _addedContacts.contains(int(i))}});
    }
    return shown;
}

void CompanionSetupScreenState::configureRadioSettings() {
    // The second test guards the dereference at the start of confirmRadioSettings.
    if (isBusy() || !_items.radioSettings) return;
    start(confirmRadioSettings());
}

OwnedTask<void> CompanionSetupScreenState::confirmRadioSettings() {
    const CompanionSetupItems::RadioSettings settings = *_items.radioSettings;
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(CompanionSetupItems::confirmationText(settings),
                                             strings.use_radio_settings());
    });
    // A second question answered meanwhile changes nothing.
    if (!confirmed || isBusy()) co_return;
    // Busy begins only after the answer, so several questions may be open at once. Nothing is
    // awaited between the check above and this line, so just one confirmed question gets to write.
    setBusy(true);
    QPointer<CompanionSetupScreenState> screen(this);
    // The task can outlive the screen. It therefore holds its own copy of the settings and a
    // QPointer, which turns null when the screen is destroyed; using this directly in here could
    // reach a dead object.
    TaskOwner::application().start([screen, settings]() -> OwnedTask<void> {
        const std::exception_ptr failure = co_await call([&] {
            return failureOf([&]() -> OwnedTask<void> {
                co_await call([&] {
                    return ConnectionManager::connection().setRadioParams(
                        settings.frequency, settings.bandwidth, settings.spreadingFactor, settings.codingRate);
                });
                // Reached only after the radio parameters were written, since an exception from
                // that call leaves this inner task. Without a path hash mode the work ends here as
                // a success.
                if (!settings.pathHashMode) co_return;
                // The preset counts as written whatever the radio says to this.
                try {
                    co_await call(
                        [&] { return ConnectionManager::connection().setPathHashMode(*settings.pathHashMode); });
                } catch (const std::exception &) {
                }
            });
        });
        // The screen is told before the error is shown, so it does not stay busy for the duration
        // given to the message, which is 24 hours.
        if (screen) screen->radioSettingsWritten(!failure);
        if (failure) {
            co_await call([&] {
                return DialogUtil::showErrorException(failure, R::strings().failed_to_save_radio_settings(),
                                                      radioFailureDuration);
            });
        }
    });
}

// joined only ever goes from false to true: a later write that fails leaves it set, and one that
// succeeds again sends no second signal.
void CompanionSetupScreenState::radioSettingsWritten(bool succeeded) {
    setBusy(false);
    if (succeeded && !_joined) {
        _joined = true;
        Q_EMIT joinedChanged();
    }
}

void CompanionSetupScreenState::addChannel(int index) {
    // The range check protects the at() call in addChannelAt. With three channels, -1 and 3 are
    // dropped and 0 to 2 pass.
    if (index < 0 || index >= _items.channels.size() || _addingChannels.contains(index)) return;
    // The mark is set before the task starts, so a second tap on the same row is refused while
    // other rows can still be added in parallel.
    _addingChannels.insert(index);
    Q_EMIT channelsChanged();
    start(addChannelAt(index));
}

OwnedTask<void> CompanionSetupScreenState::addChannelAt(int index) {
    const CompanionSetupItems::Channel item = _items.channels.at(index);
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            // The shared pointer keeps this database alive across the waits below. When it is
            // null, the lookup and the scope are skipped but the channel is still requested.
            const std::shared_ptr<Database> database = context().store();
            std::optional<Channel> stored;
            if (database) stored = co_await call([&] { return database->getChannelBySecret(item.secret); });
            // A channel with the same secret counts as added; its stored name and scope are left
            // alone, even where the link gives others.
            if (stored) co_return;
            const std::optional<Channel> channel =
                co_await call([&] { return RequestManager::addChannel(item.name, item.secret); });
            if (!channel || !item.regionScope || !database) co_return;
            // Stored as the link gives it, with or without "#".
            const QString scope = *item.regionScope;
            // One key, derived from the scope text, serves both writes below, so the channel's
            // scope and the region entry agree.
            const QByteArray key = TransportKeyUtil::getHashtagRegionKey(scope);
            co_await call([&] { return database->setChannelScope(channel->secret, key, scope); });
            co_await call([&] { return database->addRegionTransportKeyIfNotExists(key, scope); });
        });
    });
    // The mark is cleared on success and failure alike, and before the error is awaited, so a
    // failed row can be tried again while the message is open.
    _addingChannels.remove(index);
    if (!failure) _addedChannels.insert(index);
    Q_EMIT channelsChanged();
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, R::strings().failed_to_create_channel()); });
    }
}

void CompanionSetupScreenState::addContact(int index) {
    if (index < 0 || index >= _items.contacts.size() || _addingContacts.contains(index)) return;
    _addingContacts.insert(index);
    Q_EMIT contactsChanged();
    start(addContactAt(index));
}

OwnedTask<void> CompanionSetupScreenState::addContactAt(int index) {
    const CompanionSetupItems::Contact item = _items.contacts.at(index);
    // Set from the result of the request, so it stays false when the request throws. A result of
    // false without an exception leaves the row unmarked and shows no message.
    bool added = false;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            RequestManager::AddContactOptions options;
            options.shouldCheckForExistingContact = true;
            options.shouldSyncContactsAfterAdd = true;
            added = co_await call(
                [&] { return RequestManager::addContact(item.type, item.publicKey, item.name, options); });
        });
    });
    _addingContacts.remove(index);
    if (added) _addedContacts.insert(index);
    Q_EMIT contactsChanged();
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, R::strings().failed_to_add_contact()); });
    }
}

void CompanionSetupScreenState::openWebsite() {
    if (!_setup.website) return;
    const QString address = *_setup.website;
    // The address is captured by copy, so the task reads nothing from the screen.
    tasks().start([address]() -> OwnedTask<void> { co_await NavigationUtil::openUrl(address); });
}

// A preset write already under way is not stopped by this, because the application owns it.
void CompanionSetupScreenState::dismiss() {
    DialogUtil::closeAll();
    close();
}
