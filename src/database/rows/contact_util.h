#pragma once

#include <QByteArray>
#include <QGeoCoordinate>
#include <QString>

#include <cstdint>
#include <optional>

struct Contact;
struct DiscoveredContact;
struct SelfInfoResponse;

// How a contact is presented and where it is. Colours are 32-bit ARGB values.
class ContactUtil {
public:
    static constexpr uint32_t neutralAvatarColour = 0xFF607E8C;

    // The name the user gave the contact, else the one it advertises.
    static QString getDisplayName(const Contact &contact);

    // "<" + hex of the first n bytes + "..." + hex of the last n bytes + ">".
    static QString formatPublicKeyShort(const QByteArray &publicKey, int bytesPerSide = 4);

    // Name of the type's icon in the Material icon set.
    static QString getIconForContactType(int type);

    // The type's name in the interface language.
    static QString getLabelForContactType(int type);

    // One or two user-perceived characters for an avatar: the first emoji of
    // the name when it holds one, else the first characters of the first and
    // last words, else the first character. None for a blank name.
    static std::optional<QString> getInitials(const QString &name);

    // What an avatar draws, always in white: the initials of a chat user when
    // wanted and available, else the type's icon.
    struct IconOrInitials {
        std::optional<QString> initials; // drawn at fontSize (the surrounding size when none)
        QString icon;                    // set when there are no initials
        std::optional<double> fontSize;
    };
    static IconOrInitials getContactIconOrInitials(int type, const QString &name,
                                                   std::optional<double> fontSize = std::nullopt,
                                                   bool showContactInitials = true);

    // Chat users get a colour of their own; every other type the neutral one.
    static uint32_t getColourForContactName(int type, const QString &name, int lightness = 50);
    // HSL(fnv1aHash(name) mod 360, 0.6, lightness / 100), opaque.
    static uint32_t getColourForName(const QString &name, int lightness);

    // Positions are whole micro-degrees; (0, 0) means unset; degrees outside
    // -90..90 and -180..180 are not a position.
    static bool hasValidPosition(int64_t latitudeMicroDegrees, int64_t longitudeMicroDegrees);
    static bool hasValidPosition(const Contact &contact);
    static bool hasValidPosition(const DiscoveredContact &contact);
    // The position in degrees when valid.
    static std::optional<QGeoCoordinate> getPosition(int64_t latitudeMicroDegrees, int64_t longitudeMicroDegrees);
    static std::optional<QGeoCoordinate> getPosition(const Contact &contact);
    // The radio's own advert position; none without self information, when
    // either coordinate is 0, or when it lies outside the globe's range (such
    // a position can be neither shown nor measured).
    static std::optional<QGeoCoordinate> getPositionFromSelfInfo(const SelfInfoResponse *selfInfo);
    // "111.32km / 69.17mi" from 1000 m up, else "999m / 3278ft".
    static QString getDistanceBetween(const QGeoCoordinate &from, const QGeoCoordinate &to);
    // The distance text from the radio's own position; none when either
    // position is unknown.
    static std::optional<QString> getDistanceAway(const std::optional<QGeoCoordinate> &position,
                                                  const std::optional<QGeoCoordinate> &ownPosition);
    static std::optional<QString> getDistanceAway(const Contact &contact,
                                                  const std::optional<QGeoCoordinate> &ownPosition);

    // No direct path is known: the out-path length byte is 255.
    static bool hasFloodPath(const Contact &contact);

    static bool hasPermissionTelemetryModeBase(int flags) { return flags & 0x02; }
    static bool hasPermissionTelemetryModeLocation(int flags) { return flags & 0x04; }
    static bool hasPermissionTelemetryModeEnvironment(int flags) { return flags & 0x08; }
};
