#pragma once

#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "objects/suggested_radio_setting.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <variant>

// What the pickers list, as plain functions of the store's rows: the lists
// after each store emission, and the rows shown for a search and filters.
namespace PickerLists {

// The channels to pick from: no unused slot, sorted by lower-cased name.
QList<Channel> channels(const QList<Channel> &all);
// Those whose lower-cased name contains the lower-cased search text.
QList<Channel> searchChannels(const QList<Channel> &channels, const QString &search);

struct ContactOptions {
    // Advert types offered; none offers every type.
    std::optional<QList<int>> allowedTypes;
    // Public keys in lower-case hexadecimal.
    QSet<QString> excludedKeys;
};
// The contacts to pick from: of an allowed type, not excluded, sorted by lower-cased display name.
QList<Contact> contacts(const QList<Contact> &all, const ContactOptions &options);
// The type filters of users, repeaters, room servers and sensors (types 1 to 4).
using TypeFlags = std::array<bool, 4>;
// Those whose type's filter is on and, with a search text, whose lower-cased
// display name or lower-case hexadecimal key contains it.
QList<Contact> searchContacts(const QList<Contact> &contacts, const TypeFlags &types, const QString &search);

enum class NewChatFilter { all, dms, channels, rooms };
using NewChatItem = std::variant<Contact, Channel>;
QString nameOf(const NewChatItem &item);
// Chat users and room servers, with the used channels, that pass the filter
// and the search, sorted together by lower-cased name.
QList<NewChatItem> newChatItems(const QList<Contact> &contacts, const QList<Channel> &channels, NewChatFilter filter,
                                const QString &search);

// One node of the known-repeaters page: a stored contact or a discovered node.
struct KnownRepeater {
    QByteArray publicKey;
    int type = 0;
    QString name;
    bool isContact = false;
};
// The contacts, then the discovered nodes, each public key once (the contact
// wins), sorted by lower-cased display name.
QList<KnownRepeater> knownRepeaters(const QList<Contact> &contacts, const QList<DiscoveredContact> &discovered);

// The places of the presets shown, in their stored order: with a search text
// those whose lower-cased title or description contains it.
QList<qsizetype> searchSuggestedSettings(const QList<SuggestedRadioSetting> &entries, const QString &search);

} // namespace PickerLists
