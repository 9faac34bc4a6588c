/*
 * Turns links and contacts into open screens and passes web and mail addresses to an installed
 * opener. navigateToDeepLink picks a handler by the link's prefix; the handler decodes the
 * parameters first and opens a screen or dialog only when they hold, returning false otherwise.
 * Screens take their input as a map of named arguments, and goToCreateChannelScreen also awaits
 * the screen's result to decide what follows. Map positions become a query on a configurable page
 * and go through openUrl, which checks the scheme before calling the opener. The opener and the
 * two page preferences live in function-local statics shared by all calls.
 */
#include "utils/navigation_util.h"

#include "logging/app_logger.h"
#include "objects/companion_setup/companion_setup_v1.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "trellune/packet.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"
#include "utils/navigator.h"
#include "utils/trellune_url_util.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariantMap>

#include <exception>
#include <variant>

#ifndef TRELLUNE_WEB_MAP_SEARCH_URL
#error "TRELLUNE_WEB_MAP_SEARCH_URL must name the web map search page"
#endif
#ifndef TRELLUNE_WEB_MAP_URL
#error "TRELLUNE_WEB_MAP_URL must name the web map page"
#endif

namespace {

// The three longer prefixes below all begin with this scheme, so navigateToDeepLink has to test
// them before it.
const QLatin1String kScheme("trellune://");
const QLatin1String kChannelLink("trellune://channel/add");
const QLatin1String kContactLink("trellune://contact/add");
const QLatin1String kCompanionSetupLink("trellune://companion-setup/v1");

// Sizes in bytes: a link writes the secret as 32 hexadecimal digits and the public key as 64.
constexpr int kChannelSecretSize = 16;
constexpr int kPublicKeySize = 32;

// Set by the application at start-up; without one nothing can be opened.
NavigationUtil::UrlOpener &urlOpener() {
    // Handed out by reference, so setUrlOpener assigns to the same object that openUrl calls.
    static NavigationUtil::UrlOpener opener;
    return opener;
}

// A refused or failed link is logged by its kind and a fixed reason, never
// with the link itself: it may carry a channel secret.
void logFailedLink(const char *kind, const char *reason) {
    AppLogger::logDebug(QStringLiteral("[NavigationUtil] failed to navigate to deep link (%1 link): %2")
                            .arg(QLatin1String(kind), QLatin1String(reason)));
}

// None means the key is absent; a key present with an empty value gives an empty string, which
// counts as set in the checks of the link handlers.
std::optional<QString> parameter(const QHash<QString, QString> &parameters, const QString &key) {
    const auto found = parameters.find(key);
    if (found == parameters.end()) return std::nullopt;
    return found.value();
}

// An advert type as the radio takes it: one byte, written in decimal digits.
std::optional<int> advertType(const QString &text) {
    // The pattern refuses signs and inner blanks, and three digits at most keep toInt from
    // overflowing. So "007" gives 7 and "255" passes, "256" falls to the range check below, and
    // "-1" and "1234" fail here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int type = text.toInt();
    if (type > 255) return std::nullopt;
    return type;
}

// Given as onChannelCreated for channel links, so a channel added from a link leads to its
// messages instead of the share screen.
void openChannelMessages(const Channel &channel) {
    Navigator::instance().open(Route::channelMessages(channel.channelIdx), Navigator::Push::UnlessOnTop);
}

// True means that the link was understood and the create screen was shown, not that a channel was
// added: the user may leave the screen without one. The parameters come by value so that the
// coroutine owns them for as long as it runs.
QCoro::Task<bool> navigateToChannelLink(QHash<QString, QString> parameters) {
    const std::optional<QString> name = parameter(parameters, QStringLiteral("name"));
    const std::optional<QString> secretText = parameter(parameters, QStringLiteral("secret"));
    std::optional<QByteArray> secret;
    // The secret may be left out, and the screen then gets none. One that is present but malformed
    // refuses the whole link, so the user is not shown a channel that differs from the link.
    if (secretText) {
        secret = HexUtil::hexToFixedLengthBytes(*secretText, kChannelSecretSize);
        if (!secret) {
            logFailedLink("channel", "the secret is not 16 bytes of hexadecimal");
            co_return false;
        }
    }
    // A name such as "#hiking" marks a hashtag channel: its name is locked and the help text
    // hidden. Without a name the channel counts as an ordinary one with an editable name.
    const bool isHashtagChannel = name && name->startsWith(QLatin1Char('#'));
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    options.name = name;
    options.channelSecret = secret;
    options.regionScope = parameter(parameters, QStringLiteral("region_scope"));
    options.subtitle = strings.please_enter_existing_channel_details();
    options.helpText = strings.channel_name_can_be_anything_you_like();
    options.showHelpText = !isHashtagChannel;
    options.buttonText = strings.add_channel();
    options.showSecretInput = true;
    options.readOnlySecret = true;
    options.readOnlyName = isHashtagChannel;
    options.isHashtagChannel = isHashtagChannel;
    options.generateSecretKey = false;
    options.autoCreateChannel = false;
    options.onChannelCreated = openChannelMessages;
    const QString icon = QStringLiteral("add");
    const QString title = strings.add_an_existing_channel();
    co_await NavigationUtil::goToCreateChannelScreen(icon, title, std::move(options));
    co_return true;
}

QCoro::Task<bool> navigateToContactLink(QHash<QString, QString> parameters) {
    const std::optional<QString> typeText = parameter(parameters, QStringLiteral("type"));
    const std::optional<QString> name = parameter(parameters, QStringLiteral("name"));
    const std::optional<QString> keyText = parameter(parameters, QStringLiteral("public_key"));
    // Unlike the secret of a channel link, all three parameters are required.
    if (!typeText || !name || !keyText) {
        logFailedLink("contact", "type, name or public_key is missing");
        co_return false;
    }
    const std::optional<int> type = advertType(*typeText);
    if (!type) {
        logFailedLink("contact", "the type is not a whole number from 0 to 255");
        co_return false;
    }
    // A key of another length must never reach the radio.
    const std::optional<QByteArray> publicKey = HexUtil::hexToFixedLengthBytes(*keyText, kPublicKeySize);
    if (!publicKey) {
        logFailedLink("contact", "the public key is not 32 bytes of hexadecimal");
        co_return false;
    }
    co_await DialogUtil::showAddContactDialog(*name, *publicKey, *type);
    co_return true;
}

bool navigateToCompanionSetupLink(const QHash<QString, QString> &parameters) {
    const std::optional<QString> document = parameter(parameters, QStringLiteral("json"));
    if (!document) {
        logFailedLink("companion setup", "the json parameter is missing");
        return false;
    }
    // Declared outside the try block because the screen needs it afterwards; the block covers
    // parsing alone, so a failure while opening the screen is not logged as a bad document.
    CompanionSetupV1 setup;
    try {
        // parseDocument applies its size and depth limits to the link's text before the model
        // reads it.
        setup = CompanionSetupV1::fromJson(JsonUtil::parseDocument(document->toUtf8()));
    } catch (const std::exception &) {
        // The parser's own text may quote the document: it is not logged.
        logFailedLink("companion setup", "the setup document is not valid");
        return false;
    }
    // The screen runs on by itself.
    Navigator::instance().open(QStringLiteral("CompanionSetupScreen"),
                               {{QStringLiteral("setup"), QVariant::fromValue(setup)}}, Navigator::Push::Always);
    return true;
}

// The host part of a link: what follows the scheme up to a path, query or fragment.
QString linkHost(const QString &uri) {
    QString host = uri.mid(kScheme.size());
    const qsizetype end = host.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) host.truncate(end);
    return host;
}

bool navigateToAdvertLink(const QString &uri) {
    const QString host = linkHost(uri);
    // Any link of the scheme that no other prefix claimed ends up here, so a host that is not
    // hexadecimal is just an unknown link and is turned down without a log line.
    if (!HexUtil::isHex(host)) return false;
    QVariantMap arguments;
    try {
        const Packet packet = Packet::fromBytes(HexUtil::hexToUint8List(host));
        const std::optional<PacketPayload> payload = packet.parsePayload();
        // get_if gives null when the payload is of another kind, so one check covers both that and
        // a payload that was not parsed. The pointer refers into `payload`, which must outlive its
        // use.
        const Advert *advert = payload ? std::get_if<Advert>(&*payload) : nullptr;
        if (!advert) {
            logFailedLink("advert", "the packet is not an advert");
            return false;
        }
        const AppData appData = advert->parseAppData();
        // The name is optional in an advert; without one the key stays out of the arguments.
        if (appData.name) arguments.insert(QStringLiteral("name"), *appData.name);
        arguments.insert(QStringLiteral("type"), advert->getType());
        arguments.insert(QStringLiteral("publicKeyHex"), HexUtil::bytesToHex(advert->publicKey));
        arguments.insert(QStringLiteral("addAtOnce"), false);
    } catch (const std::exception &) {
        logFailedLink("advert", "the bytes are not an advert packet");
        return false;
    }
    Navigator::instance().open(QStringLiteral("AddContactScreen"), arguments, Navigator::Push::Always);
    return true;
}

// These four texts are fixed here in English, while the labels of the create screen come from
// R::strings().
QString channelAddedText() { return QStringLiteral("Channel has been added!"); }
QString unsupportedContactText() { return QStringLiteral("Messaging this contact type is not supported."); }
QString failedToOpenLinkTitle() { return QStringLiteral("Failed to open link!"); }
QString refusedSchemeText() { return QStringLiteral("Only http, https and mailto links can be opened."); }

// The position text as a query value: the separators of a position stay readable.
QString positionQueryValue(const QString &text) {
    // Commas, dots and minus signs stay as they are and a blank becomes %20, so "48.85, -2.29"
    // turns into "48.85,%20-2.29". An "&" becomes %26 and cannot start another parameter. The
    // encoded result is plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(",.-")));
}

// The preference is held by reference across the await; both callers pass a function-local static,
// which outlives the coroutine.
QCoro::Task<void> openWebMap(const StringPreference &preference, QString query) {
    const QString page = (co_await preference.get()).value_or(preference.defaultValue.value_or(QString()));
    // A page that already carries a query, such as one ending in "?hl=en", is extended with "&";
    // otherwise "?" starts the query.
    const QChar separator = page.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    co_await NavigationUtil::openUrl(page + separator + query);
}

} // namespace

QCoro::Task<bool> NavigationUtil::navigateToDeepLink(QString uri) {
    // Without a context there is no place to open a screen, so the link is dropped before it is
    // decoded.
    if (!Navigator::instance().hasContext()) co_return false;
    if (uri.startsWith(kChannelLink)) co_return co_await navigateToChannelLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kContactLink)) co_return co_await navigateToContactLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kCompanionSetupLink))
        co_return navigateToCompanionSetupLink(TrelluneUrlUtil::queryParameters(uri));
    if (uri.startsWith(kScheme)) co_return navigateToAdvertLink(uri);
    co_return false;
}

QCoro::Task<void> NavigationUtil::goToCreateChannelScreen(QString icon, QString title, CreateChannelOptions options) {
    QVariantMap arguments{
        {QStringLiteral("icon"), icon},
        {QStringLiteral("title"), title},
        {QStringLiteral("showNameInput"), options.showNameInput},
        {QStringLiteral("showHelpText"), options.showHelpText},
        {QStringLiteral("showSecretInput"), options.showSecretInput},
        {QStringLiteral("generateSecretKey"), options.generateSecretKey},
        {QStringLiteral("isHashtagChannel"), options.isHashtagChannel},
        {QStringLiteral("readOnlyName"), options.readOnlyName},
        {QStringLiteral("readOnlySecret"), options.readOnlySecret},
        {QStringLiteral("autoCreateChannel"), options.autoCreateChannel},
    };
    // Unset options are left out rather than passed as empty values, so the screen can tell them
    // apart. The lambda is generic because the options hold both texts and bytes.
    const auto putIfSet = [&arguments](const QString &key, const auto &value) {
        if (value) arguments.insert(key, *value);
    };
    putIfSet(QStringLiteral("name"), options.name);
    putIfSet(QStringLiteral("channelSecret"), options.channelSecret);
    putIfSet(QStringLiteral("regionScope"), options.regionScope);
    putIfSet(QStringLiteral("subtitle"), options.subtitle);
    putIfSet(QStringLiteral("helpText"), options.helpText);
    putIfSet(QStringLiteral("buttonText"), options.buttonText);

    const QVariant result = co_await Navigator::instance().open(QStringLiteral("CreateChannelScreen"), arguments);
    // A screen left without creating a channel gives a result of another type, and nothing
    // follows. Without this check value<Channel>() would hand on a default-made channel.
    if (result.metaType() != QMetaType::fromType<Channel>()) co_return;
    const Channel channel = result.value<Channel>();
    // Going back comes before the message, the callback and the share screen; done later, it would
    // act on a screen opened here.
    if (options.autoDismissCurrentScreen) Navigator::instance().goBack();
    if (options.showChannelAddedMessage) co_await DialogUtil::showSuccessMessage(channelAddedText());
    // The callback takes the place of the share screen and is called without being awaited.
    if (options.onChannelCreated) {
        options.onChannelCreated(channel);
        co_return;
    }
    const QVariantMap shareArguments{{QStringLiteral("channel"), QVariant::fromValue(channel)},
                                     {QStringLiteral("showContinueButton"), true}};
    co_await Navigator::instance().open(QStringLiteral("ShareChannelScreen"), shareArguments);
}

QCoro::Task<void> NavigationUtil::navigateToContact(Contact contact) {
    const QString publicKeyHex = HexUtil::bytesToHex(contact.publicKey);
    // The type picks the screen: 1 opens messages, 2 the repeater login, 3 the room login and 4
    // the contact's own screen, which gets just the key. Any other value shows an error. Types 1,
    // 3 and 4 return without waiting for the screen to close.
    switch (contact.type) {
    case 1: Navigator::instance().open(Route::contactMessages(contact.publicKey), Navigator::Push::UnlessOnTop); break;
    case 2: co_await navigateToRepeaterAdmin(std::move(contact)); break;
    case 3:
        Navigator::instance().open(QStringLiteral("RoomLoginScreen"),
                                   {{QStringLiteral("contact"), QVariant::fromValue(contact)}});
        break;
    case 4:
        Navigator::instance().open(QStringLiteral("ContactScreen"), {{QStringLiteral("publicKey"), publicKeyHex}});
        break;
    default: co_await DialogUtil::showErrorMessage(unsupportedContactText(), R::strings().not_supported()); break;
    }
}

QCoro::Task<void> NavigationUtil::navigateToRepeaterAdmin(Contact contact) {
    Navigator::instance().open(QStringLiteral("RepeaterLoginScreen"),
                               {{QStringLiteral("contact"), QVariant::fromValue(contact)}});
    // The co_return makes this a coroutine, so it yields a finished task; the screen opened above
    // is not awaited.
    co_return;
}

QCoro::Task<void> NavigationUtil::navigateToRoomServerAdmin(QByteArray publicKey, int firmwareLevel) {
    Navigator::instance().open(QStringLiteral("RoomManagementScreen"),
                               {{QStringLiteral("publicKey"), HexUtil::bytesToHex(publicKey)},
                                {QStringLiteral("firmwareLevel"), firmwareLevel}});
    co_return;
}

// navigateToContact does not lead here: its type 4 opens ContactScreen instead.
QCoro::Task<void> NavigationUtil::navigateToSensorAdmin(Contact contact) {
    Navigator::instance().open(QStringLiteral("SensorLoginScreen"),
                               {{QStringLiteral("contact"), QVariant::fromValue(contact)}});
    co_return;
}

QCoro::Task<void> NavigationUtil::openUrl(QString uri) {
    // Strict mode refuses a malformed address, where the tolerant default would repair it and open
    // something other than what was given.
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    if (!url.isValid() || !(web || mail) || (web && url.host().isEmpty())) {
        // Only the scheme is logged: the address may carry anything.
        AppLogger::logDebug(QStringLiteral("[NavigationUtil] refused to open an address of scheme \"%1\"")
                                .arg(url.isValid() ? scheme : QStringLiteral("invalid")));
        co_await DialogUtil::showErrorMessage(refusedSchemeText(), failedToOpenLinkTitle());
        co_return;
    }
    bool opened = false;
    try {
        // An unset opener tests as false and is not called, so it ends in the same message as an
        // opener that returns false or throws.
        opened = urlOpener() && urlOpener()(url);
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened) {
        // toDisplayString leaves out a password held in the address, so it does not appear on the
        // screen.
        const QString text = QStringLiteral("Could not launch ") + url.toDisplayString();
        co_await DialogUtil::showErrorMessage(text, failedToOpenLinkTitle());
    }
}

QCoro::Task<void> NavigationUtil::navigateToGoogleMaps(QString text) {
    // The page comes from the preference, whatever it is set to; a position "52.5,13.4" adds
    // "api=1&query=52.5,13.4" to it.
    co_await openWebMap(webMapSearchUrlPreference(), QStringLiteral("api=1&query=") + positionQueryValue(text));
}

QCoro::Task<void> NavigationUtil::navigateToAppleMaps(QString text) {
    co_await openWebMap(webMapUrlPreference(), QStringLiteral("ll=") + positionQueryValue(text));
}

// Made on first use and then kept, so each caller works on the same object and may hold the
// reference. The address given at build time serves as its default.
StringPreference &NavigationUtil::webMapSearchUrlPreference() {
    static StringPreference preference(QStringLiteral("web_map_search_url"),
                                       QStringLiteral(TRELLUNE_WEB_MAP_SEARCH_URL));
    return preference;
}

StringPreference &NavigationUtil::webMapUrlPreference() {
    static StringPreference preference(QStringLiteral("web_map_url"), QStringLiteral(TRELLUNE_WEB_MAP_URL));
    return preference;
}

// Replaces the earlier opener for every later openUrl call; an empty one makes those calls report
// a failure.
void NavigationUtil::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
