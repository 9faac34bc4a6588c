#pragma once

#include <QHash>
#include <QList>

#include <limits>

// The row changes that bring a list to new content, its rows told apart by a
// key: removals, then inserts and moves in the order of the new list. Applied
// one after another to the list (each on the list as the steps before left
// it), they give the new order. Only rows off the longest run that is already
// in order move, so a row that changed place by itself takes one move, up or
// down. Keys are matched through a hash; past that, each step costs a pass
// over plain indexes, as a list's own insert or move does.
//
// A change past the limits goes in larger pieces: more separate runs of rows
// removed and inserted than `changeRuns` (a new filter over thousands of
// rows) removes every row at once and inserts the new list at once; more rows
// to move than `moves` (a new sort) becomes the removals, one reorder of the
// rows left, and the inserts.
class KeyedRowDiff {
public:
    struct Step {
        enum class Kind { remove, insert, move, reorder };
        Kind kind;
        // remove: rows first..last; insert: `last - first + 1` rows of the new
        // list from `source` on, put at first; move: row `source` to `first`,
        // its index once moved; reorder: every row takes its place in the
        // new list's order at once (first, last and source unused).
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype source = 0;

        bool operator==(const Step &) const = default;
    };

    struct Limits {
        qsizetype changeRuns = std::numeric_limits<qsizetype>::max();
        qsizetype moves = std::numeric_limits<qsizetype>::max();
    };

    // The steps from `current` to `next`; the keys of each list are unique.
    template <typename Key> static QList<Step> between(const QList<Key> &current, const QList<Key> &next) {
        return between(current, next, Limits());
    }
    template <typename Key>
    static QList<Step> between(const QList<Key> &current, const QList<Key> &next, Limits limits) {
        QHash<Key, qsizetype> indexes;
        indexes.reserve(current.size());
        for (qsizetype i = 0; i < current.size(); ++i)
            indexes.insert(current.at(i), i);
        QList<qsizetype> sources;
        sources.reserve(next.size());
        for (const Key &key : next)
            sources.append(indexes.value(key, -1));
        return steps(current.size(), sources, limits);
    }

    // The steps for a list of `currentCount` rows whose new row i is current
    // row sources[i], or new where that is -1.
    static QList<Step> steps(qsizetype currentCount, const QList<qsizetype> &sources, Limits limits);
};
