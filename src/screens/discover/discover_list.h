#pragma once

#include "database/rows/discovered_contact.h"
#include "trellune/trellune_path.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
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

    // One heard row with what the list computes from it once. Built without
    // the message catalogue, so that a store read can build it off the GUI
    // thread; shared by the list's result and the model's rows.
    struct Entry {
        DiscoveredContact row;
        // The advert path's bytes per hop; none without a valid path.
        std::optional<int> pathHashSize;
        // The length byte's count, else the number of path bytes, else none.
        std::optional<int> hopCount;
        // The hops the list item shows (see hopText); none without path bytes.
        std::optional<int> shownHops;
        // Lowercase name, and "<" + lowercase hex key + ">", for the search.
        QString searchName;
        QString searchKey;

        explicit Entry(DiscoveredContact contact);
    };
    using SharedEntry = std::shared_ptr<const Entry>;

    struct Result {
        // Indexes into the entries, in list order.
        QList<qsizetype> visible;
        // The rows that passed the filters, before the order and the search.
        qsizetype filteredCount = 0;
    };

    DiscoverList() = delete;

    // `entries` newest first; `contactKeys` the stored contacts' public keys.
    static Result compute(const QList<SharedEntry> &entries, const QSet<QByteArray> &contactKeys, const Filter &filter);

    // The advert path of the stored path bytes and length byte; none when either is absent.
    static std::optional<TrellunePath> advertPath(const DiscoveredContact &row);
    static std::optional<int> hopCount(const DiscoveredContact &row);
    // The hops the list item counts: those of the stored path (a row stored
    // before lengths were kept reads as one 1-byte hop), 0 for a path that
    // does not read; none without path bytes.
    static std::optional<int> shownHops(const DiscoveredContact &row);
    // The list item's hop text: "{x} hops", or "Direct" for none; empty without path bytes.
    static QString hopText(std::optional<int> shownHops);
    static std::optional<QString> hopText(const DiscoveredContact &row);
    // "Search {x} Contacts..." or the text of the one type chosen.
    static QString searchHint(qsizetype count, const QStringList &types);

    static QString orderName(Order order);
    static std::optional<Order> orderFromName(const QString &name);
};
