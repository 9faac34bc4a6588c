#pragma once

#include "database/rows/discovered_contact.h"
#include "trellune/trellune_path.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the discover list shows of the heard nodes: one pure function of the
// rows, the contact keys, the filters, the order and the search text.
class DiscoverList {
public:
    enum class Order { HeardRecently, LeastHops, MostHops };

    struct Filter {
        bool showAdded = true;
        Order order = Order::HeardRecently;
        // "all", "chat", "repeater", "room", "sensor".
        QStringList types{QStringLiteral("all")};
        // 1, 2 or 3 bytes per hop; none lets every size through.
        std::optional<int> hashSize;
        QString query;
    };

    // One heard row with what the list computes from it once.
    struct Entry {
        DiscoveredContact row;
        std::optional<TrellunePath> advertPath;
        // The length byte's count, else the number of path bytes, else none.
        std::optional<int> hopCount;
        // Lowercase name, and "<" + lowercase hex key + ">", for the search.
        QString searchName;
        QString searchKey;
        // hopText(row), empty when it has none.
        QString hopText;

        explicit Entry(DiscoveredContact contact);
    };

    struct Result {
        // Indexes into the entries, in list order.
        QList<qsizetype> visible;
        // The rows that passed the filters, before the order and the search.
        qsizetype filteredCount = 0;
    };

    DiscoverList() = delete;

    // `entries` newest first; `contactKeys` the stored contacts' public keys.
    static Result compute(const QList<Entry> &entries, const QSet<QByteArray> &contactKeys, const Filter &filter);

    // The advert path of the stored path bytes and length byte; none when either is absent.
    static std::optional<TrellunePath> advertPath(const DiscoveredContact &row);
    static std::optional<int> hopCount(const DiscoveredContact &row);
    // The list item's hop text: "{x} hops" or "Direct"; none without path bytes.
    static std::optional<QString> hopText(const DiscoveredContact &row);
    // "Search {x} Contacts..." or the text of the one type chosen.
    static QString searchHint(qsizetype count, const QStringList &types);

    static QString orderName(Order order);
    static std::optional<Order> orderFromName(const QString &name);
};
