#pragma once

#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "navigation/create_channel_screen.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class StringPreference;

// Opens the screen that applies a "trellune://" link, the screen of a contact
// by its type, the administration and create-channel screens, and external
// addresses. Screens are opened by name through the Navigator.
class NavigationUtil {
public:
    // The create-channel form's arguments (its icon and title are given
    // apart), and what follows a creation.
    struct CreateChannelOptions : CreateChannelScreen::Args {
        bool autoDismissCurrentScreen = true;
        bool showChannelAddedMessage = true;
        // Receives the new channel; without it the channel's share screen opens.
        std::function<void(const Channel &)> onChannelCreated;
    };

    // Opens what a "trellune://" link carries: true when the link was
    // recognised and its screen opened. Never fails; a link whose key, secret
    // or setup document has the wrong length or form answers false before
    // anything is opened, with a log line that names the kind of link only.
    static QCoro::Task<bool> navigateToDeepLink(QString uri);

    // Pushes the create-channel form and waits for it; a channel it created
    // is followed as the options say.
    static QCoro::Task<void> goToCreateChannelScreen(QString icon, QString title, CreateChannelOptions options);

    // The conversation, administration or details screen of the contact, by its type.
    static QCoro::Task<void> navigateToContact(Contact contact);
    static QCoro::Task<void> navigateToRepeaterAdmin(Contact contact);
    // `firmwareLevel`: the room login reply's level; none when it had none.
    static QCoro::Task<void> navigateToRoomServerAdmin(QByteArray publicKey, std::optional<int> firmwareLevel);
    // Opens nothing while the sensor login screen is not built
    // (Navigator::hasScreen<SensorLoginScreen>()): callers offer it only once it is.
    static QCoro::Task<void> navigateToSensorAdmin(Contact contact);

    // Opens an http, https or mailto address in an external application, and
    // the system's Bluetooth settings for their address
    // (BleAppServices::bluetoothSettingsUrl); any other address is refused
    // with a log line. A failure is shown as an error.
    static QCoro::Task<void> openUrl(QString uri);
    // A web map search for, and a web map at, the position text.
    static QCoro::Task<void> navigateToGoogleMaps(QString text);
    static QCoro::Task<void> navigateToAppleMaps(QString text);

    // The addresses of the two web map pages ("web_map_search_url" and
    // "web_map_url"); their defaults are those the program was built with.
    static StringPreference &webMapSearchUrlPreference();
    static StringPreference &webMapUrlPreference();
    // The 3-D globe viewer the coverage tool opens a point in ("globe_viewer_url").
    static StringPreference &globeViewerUrlPreference();

    // Hands an address to the desktop; false when it could not be opened. The
    // application installs the desktop's handler at start-up, tests their own;
    // without one every address fails to open.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    static void setUrlOpener(UrlOpener opener);
};
