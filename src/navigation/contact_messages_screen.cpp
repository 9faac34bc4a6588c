/*
 * Names a contact's conversation by its public key in hexadecimal, describes its opening for
 * hosts, and opens it after dismissing the contact's notifications.
 */
#include "navigation/contact_messages_screen.h"

#include "navigation/navigator.h"
#include "notifications/notification_manager.h"
#include "utils/hex_util.h"

#include <QVariant>

// A key starting with the bytes 0a 1b gives a path starting "/contacts/0a1b".
QString ContactMessagesScreen::path(const Args &args) {
    return QStringLiteral("/contacts/%1/messages").arg(HexUtil::bytesToHex(args.publicKey));
}

QVariantMap ContactMessagesScreen::routeArguments(const Args &args) {
    QVariantMap arguments{{QStringLiteral("publicKey"), HexUtil::bytesToHex(args.publicKey)},
                          {QStringLiteral("showMessageComposer"), args.options.showMessageComposer}};
    // Optional values get an entry only when set, so a missing key means none was given.
    if (args.options.infoBannerText) arguments.insert(QStringLiteral("infoBannerText"), *args.options.infoBannerText);
    if (args.options.roomLoginResponse)
        arguments.insert(QStringLiteral("roomLoginResponse"), QVariant::fromValue(*args.options.roomLoginResponse));
    return arguments;
}

QCoro::Task<void> ContactMessagesScreen::open(QByteArray publicKey, Options options) {
    // This must come before the opening, which moves publicKey into the arguments and leaves
    // nothing reliable to read.
    NotificationManager::instance().dismissNotificationsForContact(publicKey);
    co_await Navigator::instance().open<ContactMessagesScreen>({std::move(publicKey), std::move(options)},
                                                               Navigator::Push::UnlessOnTop);
}
