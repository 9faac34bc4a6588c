/*
 * Makes a key pair, shows it and writes it to the node. The three sources (random, typed seed,
 * prefix search) all end in takeKeyPair, which fills the texts that save later reads; the node
 * gets nothing before save. Saving checks the texts, asks for confirmation, sends the command and,
 * once it is accepted, offers to add the new identity through addNewContact. The search runs on a
 * worker thread that shares only the stop flag with the screen.
 */
#include "change_identity_key_screen_state.h"

#include "database/rows/contact_util.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {
// Used for the new contact whatever type the old row has.
constexpr int kNewIdentityContactType = 2;
// In bytes; as hex text the expanded key is twice as long, 128 digits.
constexpr int kExpandedIdentityKeySize = 64;

// Overwrites a text's characters before it goes.
void wipeText(QString &text) {
    text.fill(QLatin1Char('0'));
    text.clear();
}
} // namespace

const ScreenRegistration &ChangeIdentityKeyScreenState::registration =
    ScreenRegistry::add<ChangeIdentityKeyScreenState>();

// The prefix starts as the first byte of the node's current key in hex, so 0xAB gives "ab".
ChangeIdentityKeyScreenState::ChangeIdentityKeyScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent),
      _prefix(QString::fromLatin1(publicKey().left(1).toHex())) {}

ChangeIdentityKeyScreenState::~ChangeIdentityKeyScreenState() {
    // Tells a running search to stop. The worker holds its own reference to the flag, so it can
    // still read it after this object is gone.
    _stopSearch->store(true);
    wipeText(_seedText);
    wipeText(_expandedKeyText);
}

QString ChangeIdentityKeyScreenState::nodeName() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QStringLiteral("???");
}

// Shows the chosen identity's key as soon as there is one, saved or not, and the node's current
// key until then.
QString ChangeIdentityKeyScreenState::shortKey() const {
    if (!_publicKeyText.isEmpty())
        return ContactUtil::formatPublicKeyShort(QByteArray::fromHex(_publicKeyText.toLatin1()));
    return ContactUtil::formatPublicKeyShort(publicKey());
}

void ChangeIdentityKeyScreenState::toggleSeedHidden() {
    _seedHidden = !_seedHidden;
    Q_EMIT hiddenChanged();
}

void ChangeIdentityKeyScreenState::toggleExpandedKeyHidden() {
    _expandedKeyHidden = !_expandedKeyHidden;
    Q_EMIT hiddenChanged();
}

// Replaces the whole identity before the single identityChanged, so bindings that follow the
// signal don't read the key of one pair beside the seed of another. The prefix is the first two
// hex digits of the public key: "ab12..." gives "ab".
void ChangeIdentityKeyScreenState::takeKeyPair(const IdentityKey::KeyPair &pair) {
    QByteArray expanded = IdentityKey::expandPrivateKey(pair.seed);
    _publicKeyText = QString::fromLatin1(pair.publicKey.toHex());
    wipeText(_seedText);
    wipeText(_expandedKeyText);
    _seedText = QString::fromLatin1(pair.seed.toHex());
    _expandedKeyText = QString::fromLatin1(expanded.toHex());
    expanded.fill('\0');
    _prefix = _publicKeyText.left(2);
    Q_EMIT identityChanged();
}

void ChangeIdentityKeyScreenState::generateRandomIdentity() {
    IdentityKey::KeyPair pair = IdentityKey::random();
    takeKeyPair(pair);
    pair.seed.fill('\0');
}

void ChangeIdentityKeyScreenState::loadIdentityFromSeed() {
    // The lambda takes the screen as a parameter instead of capturing it: parameters are copied
    // into the coroutine's frame, while captures live in the lambda object, a temporary that is
    // gone once this statement ends.
    start([](ChangeIdentityKeyScreenState *self) -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        std::optional<QString> text = co_await call([&] {
            return DialogUtil::showTextInputDialog(
                strings.enter_seed_hex(),
                QStringLiteral("e.g: 0000000000000000000000000000000000000000000000000000000000000000"));
        });
        if (!text || text->isEmpty()) co_return;
        // The check comes before the conversion because QByteArray::fromHex skips characters that
        // are not hex digits instead of failing.
        if (const auto refusal = IdentityKey::seedRefusal(*text)) {
            wipeText(*text);
            co_await call([&] { return DialogUtil::showErrorMessage(refusal->message, refusal->title); });
            co_return;
        }
        IdentityKey::KeyPair pair = IdentityKey::fromSeed(QByteArray::fromHex(text->toLatin1()));
        wipeText(*text);
        self->takeKeyPair(pair);
        pair.seed.fill('\0');
    }(this));
}

void ChangeIdentityKeyScreenState::chooseIdentityPrefix() {
    if (isSearching()) return;
    start([](ChangeIdentityKeyScreenState *self) -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        const std::optional<QString> text = co_await call(
            [&] { return DialogUtil::showTextInputDialog(strings.choose_new_prefix(), QStringLiteral("e.g: AB")); });
        // Asked again after the dialog, since another search may have started while it was open.
        if (!text || text->isEmpty() || self->isSearching()) co_return;
        if (const auto refusal = IdentityKey::prefixRefusal(*text)) {
            co_await call([&] { return DialogUtil::showErrorMessage(refusal->message, refusal->title); });
            co_return;
        }
        self->runNodeAction(
            QStringLiteral("search"),
            [self, prefix = *text, limit = self->_searchLimit, stop = self->_stopSearch]() -> OwnedTask<void> {
                // The worker gets copies and the shared flag, not `self`, which may be destroyed
                // while it runs.
                std::optional<IdentityKey::KeyPair> pair = co_await QtConcurrent::run(
                    [prefix, limit, stop] { return IdentityKey::findForPrefix(prefix, limit, *stop); });
                if (!pair) {
                    co_await call([] {
                        const AppLocalizations &strings = R::strings();
                        return DialogUtil::showErrorMessage(strings.couldnt_find_a_matching_prefix_within_10_seconds(),
                                                            strings.timed_out());
                    });
                    co_return;
                }
                self->takeKeyPair(*pair);
                pair->seed.fill('\0');
            });
    }(this));
}

void ChangeIdentityKeyScreenState::save() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        // Both keys are copied before the first wait, so an identity made while the dialog is open
        // can't pair the private key sent here with another pair's public key in the new contact.
        const QString publicKeyText = _publicKeyText;
        const QByteArray expanded = QByteArray::fromHex(_expandedKeyText.toLatin1());
        std::optional<QString> refusal;
        if (!contact()) {
            refusal = strings.existing_contact_not_found();
        } else if (_expandedKeyText.isEmpty()) {
            refusal = strings.cant_save_generate_identity_first();
        } else if (expanded.size() != kExpandedIdentityKeySize) {
            refusal = strings.expanded_private_key_is_unexpected_length();
        } else if (publicKeyText.toLower().startsWith(QLatin1String("00")) ||
                   publicKeyText.toLower().startsWith(QLatin1String("ff"))) {
            refusal = strings.public_key_must_not_start_with_00_or_ff();
        }
        if (refusal) {
            co_await showRefusal(*refusal);
            co_return;
        }
        const bool confirmed = co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_change_the_identity_of_this_node(),
                                                 strings.change_identity_key());
        });
        if (!confirmed) co_return;
        const QByteArray newKey = QByteArray::fromHex(publicKeyText.toLatin1());
        const QString reply = co_await command(IdentityKey::setCommand(expanded));
        // Only Accepted goes on to the offer below; the other replies show their message and end
        // the save.
        switch (IdentityKey::readReply(reply)) {
        case IdentityKey::Reply::Failed: co_await showReply(reply, true); co_return;
        case IdentityKey::Reply::FirmwareTooOld:
            co_await call([&] {
                return DialogUtil::showErrorMessage(
                    strings.please_update_your_repeater_firmware_to_perform_this_action(),
                    strings.firmware_update_required());
            });
            co_return;
        case IdentityKey::Reply::Other: co_await showReply(reply, false); co_return;
        case IdentityKey::Reply::Accepted: break;
        }
        // The answer decides only whether the contact is added; the node has accepted the key by
        // now.
        const bool add = co_await call([&] {
            return DialogUtil::showConfirmDialog(
                strings.repeater_must_be_rebooted_for_identity_key_change_to_take_effect(),
                strings.identity_key_changed(), strings.yes(), strings.dismiss());
        });
        if (add) co_await addNewContact(newKey);
    });
}

// The new identity with the old row's name, position, flags, path and times.
OwnedTask<void> ChangeIdentityKeyScreenState::addNewContact(QByteArray newKey) {
    const AppLocalizations &strings = R::strings();
    // Looked up again, since the row may have changed or gone during the dialogs and the command.
    // The copy then keeps one state of it across the waits below.
    if (!contact()) co_return;
    const Contact old = *contact();
    QString name = ContactUtil::getDisplayName(old);
    // Two key bytes make four hex digits: a key starting with AB CD gives "Repeater abcd".
    if (name.isEmpty()) name = QStringLiteral("Repeater ") + QString::fromLatin1(newKey.toHex().left(4));
    RequestManager::AddContactOptions options;
    options.flags = int(old.flags);
    options.lastAdvert = old.lastAdvert;
    options.lastModified = old.lastMod;
    // The row holds degrees times a million: 51500000 becomes 51.5.
    options.latitude = double(old.advLat) / 1e6;
    options.longitude = double(old.advLon) / 1e6;
    options.outPath = old.outPath;
    options.outPathLen = int(old.outPathLen);
    const bool added = co_await call([&] {
        return showingFailure(
            [&] { return RequestManager::addContact(kNewIdentityContactType, newKey, name, options); },
            strings.failed_to_add_contact());
    });
    if (added) co_await call([&] { return DialogUtil::showSuccessMessage(strings.contact_has_been_added()); });
}
