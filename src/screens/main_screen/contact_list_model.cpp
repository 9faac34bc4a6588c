/*
 * Selects and orders the contacts to show, then turns them into rows for the base model. search()
 * is static and works on its arguments alone: it filters, orders and then searches, so the result
 * keeps the chosen order. setContacts takes such a result, remembers it for shown() and hands the
 * rows over.
 */
#include "screens/main_screen/contact_list_model.h"

#include "constants.h"
#include "database/rows/contact_util.h"
#include "utils/hex_util.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The values combine as alternatives: "chat" with "favourite" passes every chat contact and also a
// favourite repeater. An empty filter passes nothing.
bool passesFilter(const Contact &contact, const QStringList &filter) {
    const auto &types = Constants::advTypes;
    const auto has = [&filter](const char *value) { return filter.contains(QLatin1String(value)); };
    if (has("all")) return true;
    if (contact.type == types.chat && has("chat")) return true;
    if (contact.type == types.repeater && has("repeater")) return true;
    if (contact.type == types.room && has("room")) return true;
    if (contact.type == types.sensor && has("sensor")) return true;
    return (contact.flags & 1) != 0 && has("favourite");
}
} // namespace

// The values of each row in setContacts are given by position and must keep the order of these
// names.
ContactListModel::ContactListModel(QObject *parent)
    : KeyedRowListModel({"contact", "publicKey", "title", "type", "favourite", "unreadCount", "selected"}, parent) {}

QList<Contact> ContactListModel::search(const QList<Contact> &contacts, const QStringList &filter, const QString &order,
                                        const QString &searchText) {
    QList<Contact> shown;
    for (const Contact &contact : contacts) {
        if (passesFilter(contact, filter)) shown.append(contact);
    }
    if (order == QLatin1String("a-z")) {
        // Each name lowered once; equal names keep their order.
        std::vector<std::pair<QString, qsizetype>> names;
        names.reserve(size_t(shown.size()));
        for (qsizetype i = 0; i < shown.size(); ++i)
            names.emplace_back(ContactUtil::getDisplayName(shown.at(i)).toLower(), i);
        // The pairs compare by name and then by index, so two contacts named "bob" at 0 and 2 stay
        // in that order without a stable sort.
        std::sort(names.begin(), names.end());
        QList<Contact> sorted;
        sorted.reserve(shown.size());
        for (const auto &name : names)
            sorted.append(shown.at(name.second));
        shown = std::move(sorted);
    } else if (order == QLatin1String("heard-recently")) {
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Contact &a, const Contact &b) { return a.lastMod > b.lastMod; });
    } else if (order == QLatin1String("latest-messages")) {
        std::stable_sort(shown.begin(), shown.end(), [](const Contact &a, const Contact &b) {
            // A contact without any message counts as time 0 and sorts behind those with one.
            return a.lastMessageSentOrReceivedAt.value_or(0) > b.lastMessageSentOrReceivedAt.value_or(0);
        });
    }
    if (searchText.isEmpty()) return shown;
    const QString query = searchText.toLower();
    QList<Contact> found;
    for (const Contact &contact : std::as_const(shown)) {
        // The brackets let a query anchor to the start ("<ab") or the end ("ab>") of the key.
        const QString key = QLatin1Char('<') + HexUtil::bytesToHex(contact.publicKey) + QLatin1Char('>');
        if (ContactUtil::getDisplayName(contact).toLower().contains(query) || key.toLower().contains(query))
            found.append(contact);
    }
    return found;
}

void ContactListModel::setContacts(const QList<Contact> &shown, const QHash<QString, int64_t> &unreadCounts,
                                   const QSet<QByteArray> &selectedKeys) {
    _shown = shown;
    QList<Row> rows;
    rows.reserve(shown.size());
    for (const Contact &contact : shown) {
        // Unread counts are looked up by the key in hexadecimal, the selection by the raw key
        // bytes. A contact missing from the counts shows 0.
        const QString key = HexUtil::bytesToHex(contact.publicKey);
        rows.append(
            {contact.id,
             {QVariant::fromValue(contact), key, ContactUtil::getDisplayName(contact), int(contact.type),
              (contact.flags & 1) != 0, int(unreadCounts.value(key)), selectedKeys.contains(contact.publicKey)}});
    }
    replace(rows);
}
