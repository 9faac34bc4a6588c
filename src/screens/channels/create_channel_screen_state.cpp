/*
 * Runs the form that adds a channel from a name and a secret, with an optional region scope. For a
 * hashtag channel the secret is derived from the name, so name changes go through setNameText,
 * which computes it again. addChannel marks the form busy and starts create, which validates,
 * looks for a channel with the same secret, has RequestManager add the channel, stores the scope
 * and closes the form with the resulting row. When a check or a step fails, the form stays open
 * for another try.
 */
#include "create_channel_screen_state.h"

#include "database/rows/channel.h"
#include "database/rows/channel_util.h"
#include "database/rows/transport_key_util.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/settings/region_selector_screen.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/random_util.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds createFailureDuration{10000};

// The pattern is compiled on first use and then shared by later calls.
const QRegularExpression &hashtagPattern() {
    static const QRegularExpression pattern(QStringLiteral("#[a-z0-9-]*"));
    return pattern;
}

// The secret text's bytes: hexadecimal digits of either case, two per byte.
std::optional<QByteArray> decodeHex(const QString &text) {
    // Each byte needs two digits: "a1F" is refused, while "a1F0" gives two bytes. The check on
    // digits is needed because QByteArray::fromHex skips characters it does not know instead of
    // failing.
    if (text.size() % 2 != 0) return std::nullopt;
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!digitsOnly) return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// The checks of a hashtag name, in their order.
std::optional<QString> hashtagNameFailure(const QString &name) {
    const AppLocalizations &strings = R::strings();
    if (!name.startsWith(QLatin1Char('#'))) return strings.channel_name_must_start_with_hash();
    if (name == QLatin1String("#")) return strings.channel_name_must_be_at_least_2_characters();
    if (name.contains(QLatin1String("--"))) return strings.channel_name_must_not_contain_consecutive_dashes();
    if (name.count(QLatin1Char('#')) != 1) return strings.channel_name_must_not_contain_multiple_hashes();
    if (name.startsWith(QLatin1String("#-"))) return strings.channel_name_must_not_start_with_a_dash();
    if (name.endsWith(QLatin1Char('-'))) return strings.channel_name_must_not_end_with_a_dash();
    const bool allowed = std::all_of(name.begin() + 1, name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
    if (!allowed) return strings.only_a_to_z_0_9_and_hyphens_allowed();
    return std::nullopt;
}

// Removes one hash wherever it stands: "#west" becomes "west", and a text without a hash comes
// back unchanged.
QString withoutFirstHash(const QString &name) {
    QString text = name;
    const qsizetype index = text.indexOf(QLatin1Char('#'));
    if (index >= 0) text.remove(index, 1);
    return text;
}

} // namespace

// Returns the first failure, or none when the form can be sent. An empty title in the failure
// means that the dialog gets no title of its own.
std::optional<CreateChannelScreenState::Failure>
CreateChannelScreenState::validate(const QString &nameText, const QString &secretText, bool isHashtagChannel) {
    const AppLocalizations &strings = R::strings();
    const QString name = nameText.trimmed();
    if (name.isEmpty()) return Failure{{}, strings.name_is_required()};
    if (secretText.isEmpty()) return Failure{{}, strings.secret_key_is_required()};
    const std::optional<QByteArray> secret = decodeHex(secretText);
    if (!secret) return Failure{strings.invalid_secret_key(), strings.secret_key_must_be_16_bytes()};
    // The limit is on UTF-8 bytes, not characters: "é" is one character but counts as two bytes.
    const qsizetype nameBytes = name.toUtf8().size();
    if (nameBytes > maxNameBytes) {
        return Failure{{},
                       strings.name_too_long() + QLatin1Char(' ') + strings.x_of_y_bytes_used(nameBytes, maxNameBytes)};
    }
    // decodeHex accepts any even number of digits, so "00ff" passes it as two bytes and is refused
    // only here.
    if (secret->size() != secretBytes)
        return Failure{strings.invalid_secret_key(), strings.secret_key_must_be_16_bytes()};
    if (std::all_of(secret->begin(), secret->end(), [](char byte) { return byte == 0; }))
        return Failure{strings.invalid_secret_key(), strings.secret_key_cannot_be_all_zeros()};
    if (isHashtagChannel) {
        if (std::optional<QString> failure = hashtagNameFailure(name)) return Failure{strings.invalid_name(), *failure};
    }
    return std::nullopt;
}

// Joins all the pieces that begin with a hash and drops the rest. "My #chan" gives "#chan", "#ab
// c#d" gives "#ab#d", and "#ABc" gives just "#", because the capital ends the match and "c" has no
// hash before it.
QString CreateChannelScreenState::filterHashtagInput(const QString &text) {
    QString kept;
    QRegularExpressionMatchIterator matches = hashtagPattern().globalMatch(text);
    while (matches.hasNext())
        kept += matches.next().captured();
    return kept;
}

const ScreenRegistration &CreateChannelScreenState::registration = ScreenRegistry::add<CreateChannelScreenState>();

CreateChannelScreenState::CreateChannelScreenState(Args args, QObject *parent)
    : ScreenState(parent), _form(std::move(args)) {
    const std::optional<QString> &name = _form.name;
    // _listening is still false, so putting in the name does not derive a secret yet.
    if (name) setNameText(*name);
    if (_form.channelSecret) setSecretText(HexUtil::bytesToHex(*_form.channelSecret));
    // Comes after the given secret and so replaces it when both are asked for.
    if (_form.generateSecretKey) setSecretText(HexUtil::bytesToHex(RandomUtil::randomBytes()));
    _listening = true;
    if (_form.isHashtagChannel) {
        if (name) {
            // The text is already set, but now that _listening is true this call derives the
            // secret, even though the name does not change. For a hashtag channel the derived key
            // thus replaces a given or generated one.
            setNameText(*name);
            setSecretText(ChannelUtil::getHashtagChannelKey(*name));
        } else {
            setNameText(QStringLiteral("#"));
        }
    }
    // The scope is held without its hash for display; create puts the hash back.
    setRegionScope(_form.regionScope ? withoutFirstHash(*_form.regionScope) : QString());
    _advanced = !_regionScope.isEmpty();
    // Runs once the form has been drawn: after the events already queued.
    if (_form.autoCreateChannel) QTimer::singleShot(0, this, [this] { addChannel(); });
}

CreateChannelScreenState::~CreateChannelScreenState() = default;

bool CreateChannelScreenState::isRegionSelectorShown() { return Navigator::hasScreen<RegionSelectorScreen>(); }

// An empty title falls back to the default. The optional texts below fall back only when they are
// absent, so one given as an empty string stays empty.
QString CreateChannelScreenState::title() const {
    return _form.title.isEmpty() ? R::strings().create_channel() : _form.title;
}

QString CreateChannelScreenState::subtitle() const {
    return _form.subtitle.value_or(R::strings().please_enter_a_name_for_the_channel());
}

QString CreateChannelScreenState::helpText() const {
    return _form.helpText.value_or(R::strings().after_creating_the_channel_you_will_be_able_to_share_it());
}

QString CreateChannelScreenState::buttonText() const {
    return _form.buttonText.value_or(R::strings().create_channel());
}

void CreateChannelScreenState::editName(const QString &text) {
    if (_form.readOnlyName) {
        // The field is told its text again.
        Q_EMIT nameTextChanged();
        return;
    }
    const QString kept = _form.isHashtagChannel ? filterHashtagInput(text) : text;
    // With "#ab" in the form, typing "#abC" is filtered back to "#ab". The stored name does not
    // change, so setNameText would stay silent and the field would keep the refused letter; the
    // signal makes it read the name again.
    if (kept == _nameText && kept != text) Q_EMIT nameTextChanged();
    setNameText(kept);
}

void CreateChannelScreenState::setNameText(const QString &text) {
    if (text != _nameText) {
        _nameText = text;
        Q_EMIT nameTextChanged();
    }
    // Stands outside the comparison above on purpose of order: the constructor relies on a
    // repeated name still deriving the secret.
    if (_listening && _form.isHashtagChannel) setSecretText(ChannelUtil::getHashtagChannelKey(_nameText));
}

void CreateChannelScreenState::setSecretText(const QString &text) {
    if (text == _secretText) return;
    _secretText = text;
    Q_EMIT secretTextChanged();
}

void CreateChannelScreenState::setRegionScope(const QString &scope) {
    if (scope == _regionScope) return;
    _regionScope = scope;
    Q_EMIT regionScopeChanged();
}

void CreateChannelScreenState::toggleAdvanced() {
    _advanced = !_advanced;
    Q_EMIT advancedChanged();
}

void CreateChannelScreenState::clearRegionScope() { setRegionScope({}); }

void CreateChannelScreenState::selectRegionScope() { start(runRegionSelector()); }

OwnedTask<void> CreateChannelScreenState::runRegionSelector() {
    const RegionSelectorScreen::Args asked = RegionSelectorScreen::forShownScope(_regionScope);
    const std::optional<RegionChoice> choice =
        co_await call([&] { return Navigator::instance().open<RegionSelectorScreen>(asked); });
    // Without a choice the present scope stays; clearing it is left to clearRegionScope.
    if (choice) setRegionScope(RegionSelectorScreen::shownScope(*choice));
}

void CreateChannelScreenState::addChannel() {
    // A second press, or a press while the automatic creation runs, is ignored, so one form does
    // not start two creations at once. Each way out of create has to clear the busy state, or the
    // button would stay dead.
    if (isBusy()) return;
    setBusy(true);
    start(create());
}

OwnedTask<void> CreateChannelScreenState::create() {
    // Name and scope are copied before the first wait, so edits made while the request runs do not
    // affect what is stored.
    const QString name = _nameText.trimmed();
    const QString regionScope = _regionScope;
    if (const std::optional<Failure> failure = validate(_nameText, _secretText, _form.isHashtagChannel)) {
        setBusy(false);
        const std::optional<QString> title = failure->title.isEmpty() ? std::nullopt : std::optional(failure->title);
        co_await call([&] { return DialogUtil::showErrorMessage(failure->message, title); });
        co_return;
    }
    // validate has already accepted these digits, so fromHex has nothing to skip here.
    const QByteArray secret = QByteArray::fromHex(_secretText.toLatin1());
    std::optional<Channel> channel;
    bool exists = false;
    // An exception from any step inside is caught and handed back as a value. The results go into
    // channel and exists, which live in the outer frame and can be read after the wait.
    const std::exception_ptr error = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
            // Channels are compared by secret, not by name. Without an open database this check is
            // skipped and the request is still made.
            if (database) exists = (co_await call([&] { return database->getChannelBySecret(secret); })).has_value();
            if (exists) co_return;
            channel = co_await call([&] { return RequestManager::addChannel(name, secret); });
            if (!channel || regionScope.isEmpty() || !database) co_return;
            // Both "west" and "#west" become "#west", which is the name used for the key and for
            // the lookup.
            const QString regionName =
                regionScope.startsWith(QLatin1Char('#')) ? regionScope : QString(QLatin1Char('#') + regionScope);
            const QByteArray key = TransportKeyUtil::getHashtagRegionKey(regionName);
            // The key row is written only when none is stored under this name, so an existing one
            // is left as it is.
            if (!co_await call([&] { return database->getRegionTransportKeyByName(regionName); }))
                co_await call([&] { return database->upsertRegionTransportKey(key, regionName); });
            const QByteArray channelSecret = channel->secret;
            co_await call([&] { return database->setChannelScope(channelSecret, key, regionName); });
            const int64_t id = channel->id;
            // The row from addChannel was made before the scope was set, so it is read again. If
            // it is not found, the earlier row is kept.
            if (std::optional<Channel> fresh = co_await call([&] { return database->getChannelById(id); }))
                channel = std::move(fresh);
        });
    });
    // Cleared before the dialogs below, so the form is not held busy while a message waits to be
    // dismissed.
    setBusy(false);
    if (exists) {
        co_await call(
            [&] { return DialogUtil::showErrorMessage(R::strings().a_channel_with_this_secret_key_already_exists()); });
        co_return;
    }
    if (error) {
        const AppLocalizations &strings = R::strings();
        co_await call([&] {
            return DialogUtil::showErrorException(error, strings.failed_to_create_channel(), createFailureDuration);
        });
        co_return;
    }
    // No row and no exception leaves the form open without a message.
    if (!channel) co_return;
    // Dialogs are closed before the form itself closes and hands the channel to whoever opened it.
    DialogUtil::closeAll();
    close(*channel);
}
