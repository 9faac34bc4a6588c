/*
 * Starts the ways to get a channel: four methods fill a CreateChannelOptions and open the same
 * form with it, and a fifth opens the QR scanner. The scanner's answer goes to handleScannedCode,
 * which tries it as a deep link and otherwise reports an error. The tasks belong to the
 * application's TaskOwner and may outlast this object, so none of them captures it.
 */
#include "add_channel_screen_state.h"

#include "constants.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"
#include "utils/call.h"

#include <QUrl>

namespace {
// The parameters are taken by value so that they live in the coroutine's frame; references to the
// caller's locals would dangle once the caller returned. That also lets the inner lambda capture
// by reference, as the frame lasts until the await is over.
OwnedTask<void> openForm(QString icon, QString title, NavigationUtil::CreateChannelOptions options) {
    co_await call([&] { return NavigationUtil::goToCreateChannelScreen(icon, title, std::move(options)); });
}

void openConversation(const Channel &channel) { ChannelMessagesScreen::open(channel); }

// A text a link could be: a URI with a scheme.
bool isUri(const QString &text) {
    // "hello" parses as a relative address without a scheme and is refused; "abc:def" passes with
    // the scheme "abc". Passing therefore does not mean that the link is one the application
    // knows.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}
} // namespace

const ScreenRegistration &AddChannelScreenState::registration =
    ScreenRegistry::add<AddChannelScreenState>("AddChannelScreen");

AddChannelScreenState::AddChannelScreenState(Args, QObject *parent) : ScreenState(parent) {}

void AddChannelScreenState::createPrivateChannel() {
    NavigationUtil::CreateChannelOptions options;
    // Asks for a new key, where joinPrivateChannel asks for none and shows a field for an existing
    // one.
    options.generateSecretKey = true;
    TaskOwner::application().start(
        openForm(QStringLiteral("lock"), R::strings().create_a_private_channel(), std::move(options)));
}

void AddChannelScreenState::joinPrivateChannel() {
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    options.showSecretInput = true;
    options.generateSecretKey = false;
    options.subtitle = strings.please_enter_existing_channel_details();
    options.helpText = strings.channel_name_can_be_anything_you_like();
    options.buttonText = strings.join_channel();
    TaskOwner::application().start(
        openForm(QStringLiteral("lock"), strings.join_a_private_channel(), std::move(options)));
}

void AddChannelScreenState::joinPublicChannel() {
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    options.name = strings.public_();
    // The public channel has a fixed secret, so the name and the key are supplied from here.
    options.channelSecret = Constants::publicChannelSecret();
    options.helpText = strings.the_public_channel_uses_a_static_secret_key();
    options.buttonText = strings.join_channel();
    // Only this flow sets the callback, so that the conversation opens once the channel is
    // created.
    options.onChannelCreated = openConversation;
    TaskOwner::application().start(
        openForm(QStringLiteral("public"), strings.join_the_public_channel(), std::move(options)));
}

void AddChannelScreenState::joinHashtagChannel() {
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    options.subtitle = strings.enter_hashtag_channel_name();
    options.helpText = strings.hashtag_channels_are_public();
    options.buttonText = strings.join_channel();
    // The form is told neither to ask for a secret nor to generate one; the flag below tells it
    // the kind of channel.
    options.showSecretInput = false;
    options.isHashtagChannel = true;
    options.generateSecretKey = false;
    TaskOwner::application().start(
        openForm(QStringLiteral("tag"), strings.join_a_hashtag_channel(), std::move(options)));
}

void AddChannelScreenState::scanQrCode() {
    TaskOwner::application().start([]() -> OwnedTask<void> {
        std::optional<QrCode> scanned =
            co_await call([] { return Navigator::instance().open<QrCodeScannerScreenState>({}); });
        co_await handleScannedCode(std::move(scanned));
    });
}

// No code at all ends silently, while a code without a raw value is reported as having no data.
OwnedTask<void> AddChannelScreenState::handleScannedCode(std::optional<QrCode> scanned) {
    if (!scanned) co_return;
    const AppLocalizations &strings = R::strings();
    const QString title = strings.invalid_qr_code();
    if (!scanned->rawValue) {
        const QString text = strings.there_is_no_data_available();
        co_await call([&] { return DialogUtil::showErrorMessage(text, title); });
        co_return;
    }
    const QString scannedText = *scanned->rawValue;
    // A text that is no URI at all is not looked at further.
    if (isUri(scannedText) && co_await call([&] { return NavigationUtil::navigateToDeepLink(scannedText); })) co_return;
    // Reached in two ways: the text was no URI, or navigateToDeepLink answered false.
    const QString text = strings.the_data_is_not_in_the_correct_format();
    co_await call([&] { return DialogUtil::showErrorMessage(text, title); });
}
