/*
 * Decides which screen, dialog or outside program answers a link, a contact or a web address. A
 * deep link is parsed into a variant and handed to the helper for its alternative, which reports
 * whether it was handled. Contacts are routed by their type number. Web addresses, the map pages
 * included, pass through openUrl, which checks them before the opener sees them. Creating a
 * channel waits for the form's result and then goes on to a callback or the share screen.
 */
#include "navigation/navigation_util.h"

#include "connection/ble_app_services.h"
#include "navigation/add_contact_screen.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/companion_setup_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/contact_screen.h"
#include "navigation/deep_link.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/repeater_login_screen.h"
#include "navigation/room_login_screen.h"
#include "navigation/room_management_screen.h"
#include "navigation/sensor_login_screen.h"
#include "navigation/share_channel_screen.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "services/bluetooth_settings_service.h"
#include "services/service_locator.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"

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

// Set by the application at start-up; without one nothing can be opened.
NavigationUtil::UrlOpener &urlOpener() {
    // Built on first use, so an opener can be set at any point of start-up. Both callers test it
    // first, since calling an empty std::function throws.
    static NavigationUtil::UrlOpener opener;
    return opener;
}

void openChannelMessages(const Channel &channel) { ChannelMessagesScreen::open(channel); }

QCoro::Task<bool> navigateToChannelLink(DeepLink::Channel link) {
    // A name such as "#test" marks a hashtag channel: its name is locked and the help text hidden.
    // With "Test", or no name at all, the name stays editable and the help is shown.
    const bool isHashtagChannel = link.name && link.name->startsWith(QLatin1Char('#'));
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    options.name = link.name;
    options.channelSecret = link.secret;
    options.regionScope = link.regionScope;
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
    // Because a callback is set, goToCreateChannelScreen ends in the channel's messages instead of
    // the share screen.
    options.onChannelCreated = openChannelMessages;
    const QString icon = QStringLiteral("add");
    const QString title = strings.add_an_existing_channel();
    co_await NavigationUtil::goToCreateChannelScreen(icon, title, std::move(options));
    // True means the link was handled, even if the user left the form without creating a channel.
    co_return true;
}

QCoro::Task<bool> navigateToContactLink(DeepLink::Contact link) {
    co_await DialogUtil::showAddContactDialog(link.name, link.publicKey, link.type);
    co_return true;
}

bool navigateToCompanionSetupLink(const DeepLink::CompanionSetup &link) {
    // Until the setup screen exists the link is not handled: the caller tells the user.
    if (!Navigator::hasScreen<CompanionSetupScreen>()) return false;
    // The screen runs on by itself.
    Navigator::instance().open<CompanionSetupScreen>({.setup = link.setup}, Navigator::Push::Always);
    return true;
}

bool navigateToAdvertLink(const DeepLink::Advert &link) {
    Navigator::instance().open<AddContactScreen>(
        {.name = link.name.value_or(QString()), .type = link.type, .publicKey = link.publicKey},
        Navigator::Push::Always);
    return true;
}

QString channelAddedText() { return QStringLiteral("Channel has been added!"); }
QString unsupportedContactText() { return QStringLiteral("Messaging this contact type is not supported."); }
QString failedToOpenLinkTitle() { return QStringLiteral("Failed to open link!"); }
QString refusedSchemeText() { return R::strings().only_http_https_and_mailto_links_can_be_opened(); }

// The position text as a query value: the separators of a position stay readable.
QString positionQueryValue(const QString &text) {
    // Text like "52.5,-1.25" comes out unchanged, while a space becomes %20 and & becomes %26, so
    // the text cannot start another query parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(",.-")));
}

// The system's Bluetooth settings: on Windows their address goes to the
// desktop as any other does; elsewhere the platform's service finds them.
QCoro::Task<void> openBluetoothSettings() {
    bool opened = false;
    try {
#ifdef Q_OS_WIN
        opened = urlOpener() && urlOpener()(QUrl(QString::fromLatin1(BleAppServices::bluetoothSettingsUrl)));
#else
        opened = ServiceLocator::get<BluetoothSettingsService>()->openBluetoothSettings();
#endif
    } catch (const std::exception &) {
        opened = false;
    }
    // Shown after the try block because co_await is not allowed in a handler; a false answer and a
    // std::exception both end here.
    if (!opened)
        co_await DialogUtil::showErrorMessage(R::strings().system_bluetooth_settings_could_not_be_opened(),
                                              failedToOpenLinkTitle());
}

// The preference is held by reference across an await, so it must outlive the call; the callers
// pass function-local statics.
QCoro::Task<void> openWebMap(const StringPreference &preference, QString query) {
    const QString page = (co_await preference.get()).value_or(preference.defaultValue.value_or(QString()));
    // A page ending in "/maps" gives "/maps?ll=1,2"; one ending in "/maps?z=5" gives
    // "/maps?z=5&ll=1,2".
    const QChar separator = page.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // Going through openUrl puts the stored page under the same scheme check; an empty page leaves
    // an address with no scheme, which is refused.
    co_await NavigationUtil::openUrl(page + separator + query);
}

} // namespace

QCoro::Task<bool> NavigationUtil::navigateToDeepLink(QString uri) {
    if (!Navigator::instance().hasContext()) co_return false;
    std::optional<DeepLink::Link> link = DeepLink::parse(uri);
    if (!link) co_return false;
    if (auto *channel = std::get_if<DeepLink::Channel>(&*link))
        co_return co_await navigateToChannelLink(std::move(*channel));
    if (auto *contact = std::get_if<DeepLink::Contact>(&*link))
        co_return co_await navigateToContactLink(std::move(*contact));
    if (const auto *setup = std::get_if<DeepLink::CompanionSetup>(&*link))
        co_return navigateToCompanionSetupLink(*setup);
    // Advert is the one alternative left here. A type added to DeepLink::Link needs its own branch
    // above, or std::get throws std::bad_variant_access.
    co_return navigateToAdvertLink(std::get<DeepLink::Advert>(*link));
}

QCoro::Task<void> NavigationUtil::goToCreateChannelScreen(QString icon, QString title, CreateChannelOptions options) {
    // Copied, not moved, because the options are read again after the form closes.
    CreateChannelScreen::Args form = options;
    form.icon = std::move(icon);
    form.title = std::move(title);
    const std::optional<Channel> created = co_await Navigator::instance().open<CreateChannelScreen>(std::move(form));
    if (!created) co_return;
    const Channel channel = *created;
    // Has to come before the callback or the share screen opens, or it would go back from that new
    // screen instead.
    if (options.autoDismissCurrentScreen) Navigator::instance().goBack();
    if (options.showChannelAddedMessage) co_await DialogUtil::showSuccessMessage(channelAddedText());
    if (options.onChannelCreated) {
        options.onChannelCreated(channel);
        co_return;
    }
    co_await Navigator::instance().open<ShareChannelScreen>({.channel = channel, .showContinueButton = true});
}

// Completes without waiting for an opened screen to close. Types 1 and 4 pass just the key; 2 and
// 3 move the whole contact, which is not used afterwards. Another number, 0 or 5 for example,
// opens nothing and shows an error bar.
QCoro::Task<void> NavigationUtil::navigateToContact(Contact contact) {
    switch (contact.type) {
    case 1: ContactMessagesScreen::open(contact.publicKey); break;
    case 2: co_await navigateToRepeaterAdmin(std::move(contact)); break;
    case 3: Navigator::instance().open<RoomLoginScreen>({.contact = std::move(contact)}); break;
    case 4: Navigator::instance().open<ContactScreen>({.publicKey = contact.publicKey}); break;
    default: co_await DialogUtil::showErrorMessage(unsupportedContactText(), R::strings().not_supported()); break;
    }
}

QCoro::Task<void> NavigationUtil::navigateToRepeaterAdmin(Contact contact) {
    Navigator::instance().open<RepeaterLoginScreen>({.contact = std::move(contact)});
    // Nothing is awaited, so this statement is what makes the function a coroutine; without it no
    // task would be returned.
    co_return;
}

QCoro::Task<void> NavigationUtil::navigateToRoomServerAdmin(QByteArray publicKey, std::optional<int> firmwareLevel) {
    Navigator::instance().open<RoomManagementScreen>(
        {.publicKey = std::move(publicKey), .firmwareLevel = firmwareLevel});
    co_return;
}

QCoro::Task<void> NavigationUtil::navigateToSensorAdmin(Contact contact) {
    Navigator::instance().open<SensorLoginScreen>({.contact = std::move(contact)});
    co_return;
}

QCoro::Task<void> NavigationUtil::openUrl(QString uri) {
    // Compared before the scheme check, so this one address is let through whatever its scheme.
    if (uri == QLatin1String(BleAppServices::bluetoothSettingsUrl)) {
        co_await openBluetoothSettings();
        co_return;
    }
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    // Upper-case HTTPS passes, a web address without a host is refused, mail needs no host, and
    // file or another scheme is refused. Strict parsing makes a malformed address invalid instead
    // of repairing it.
    if (!url.isValid() || !(web || mail) || (web && url.host().isEmpty())) {
        // Only the scheme is logged: the address may carry anything.
        AppLogger::logDebug(QStringLiteral("[NavigationUtil] refused to open an address of scheme \"%1\"")
                                .arg(url.isValid() ? scheme : QStringLiteral("invalid")));
        co_await DialogUtil::showErrorMessage(refusedSchemeText(), failedToOpenLinkTitle());
        co_return;
    }
    bool opened = false;
    try {
        opened = urlOpener() && urlOpener()(url);
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened) {
        // toDisplayString drops a password in the address, so it is not shown on screen.
        const QString text = R::strings().could_not_launch_x(url.toDisplayString());
        co_await DialogUtil::showErrorMessage(text, failedToOpenLinkTitle());
    }
}

QCoro::Task<void> NavigationUtil::navigateToGoogleMaps(QString text) {
    // Only the text is encoded; the fixed part keeps its & and = as separators. "1.5,-2" yields
    // "api=1&query=1.5,-2".
    co_await openWebMap(webMapSearchUrlPreference(), QStringLiteral("api=1&query=") + positionQueryValue(text));
}

QCoro::Task<void> NavigationUtil::navigateToAppleMaps(QString text) {
    co_await openWebMap(webMapUrlPreference(), QStringLiteral("ll=") + positionQueryValue(text));
}

StringPreference &NavigationUtil::webMapSearchUrlPreference() {
    static StringPreference preference(QStringLiteral("web_map_search_url"),
                                       QStringLiteral(TRELLUNE_WEB_MAP_SEARCH_URL));
    return preference;
}

StringPreference &NavigationUtil::globeViewerUrlPreference() {
    static StringPreference preference(QStringLiteral("globe_viewer_url"), QStringLiteral(TRELLUNE_GLOBE_VIEWER_URL));
    return preference;
}

StringPreference &NavigationUtil::webMapUrlPreference() {
    static StringPreference preference(QStringLiteral("web_map_url"), QStringLiteral(TRELLUNE_WEB_MAP_URL));
    return preference;
}

// The opener must return true when it handed the address on; false or a std::exception leads to an
// error bar. Setting an empty one makes openings through it fail the same way.
void NavigationUtil::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
