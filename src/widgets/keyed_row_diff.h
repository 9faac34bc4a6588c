#pragma once

#include <QHash>
#include <QList>

// The row changes that bring a list to new content, its rows told apart by a
// key: removals, then inserts and moves in the order of the new list. Applied
// one after another to the list (each on the list as the steps before left
// it), they give the new order. Only rows off the longest run that is already
// in order move, so a row that changed place by itself takes one move, up or
// down. Keys are matched through a hash; past that, each step costs a pass
// over plain indexes, as a list's own insert or move does.
class KeyedRowDiff {
public:
    struct Step {
        enum class Kind { remove, insert, move };
        Kind kind;
        // remove: rows first..last; insert: `last - first + 1` rows of the new
        // list from `source` on, put at first; move: row `source` to `first`,
        // its index once moved.
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype source = 0;

        bool operator==(const Step &) const = default;
    };

    // The steps from `current` to `next`; the keys of each list are unique.
    template <typename Key> static QList<Step> between(const QList<Key> &current, const QList<Key> &next) {
        QHash<Key, qsizetype> indexes;
        indexes.reserve(current.size());
        for (qsizetype i = 0; i < current.size(); ++i)
            indexes.insert(current.at(i), i);
        QList<qsizetype> sources;
        sources.reserve(next.size());
        for (const Key &key : next)
            sources.append(indexes.value(key, -1));
        return steps(current.size(), sources);
    }

    // The steps for a list of `currentCount` rows whose new row i is current
    // row sources[i], or new where that is -1.
    static QList<Step> steps(qsizetype currentCount, const QList<qsizetype> &sources);
};
