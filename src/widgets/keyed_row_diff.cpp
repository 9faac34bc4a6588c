#include "widgets/keyed_row_diff.h"

#include <algorithm>
#include <vector>

namespace {
// Marks the longest strictly increasing run (not necessarily contiguous) of `values`.
std::vector<bool> longestIncreasing(const std::vector<qsizetype> &values) {
    // ends[k]: the index of the smallest last value of an increasing run of length k + 1.
    std::vector<qsizetype> ends;
    std::vector<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
        const auto at =
            std::lower_bound(ends.begin(), ends.end(), values[size_t(i)],
                             [&values](qsizetype end, qsizetype value) { return values[size_t(end)] < value; });
        if (at != ends.begin()) previous[size_t(i)] = *(at - 1);
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(values.size(), false);
    for (qsizetype i = ends.empty() ? -1 : ends.back(); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}
} // namespace

QList<KeyedRowDiff::Step> KeyedRowDiff::steps(qsizetype currentCount, const QList<qsizetype> &sources) {
    using Kind = Step::Kind;
    QList<Step> result;
    std::vector<bool> stays(size_t(currentCount), false);
    for (const qsizetype source : sources) {
        if (source >= 0) stays[size_t(source)] = true;
    }
    // Removals from the end, a run of neighbouring rows at once; what is left keeps its order.
    std::vector<qsizetype> compacted(size_t(currentCount), -1);
    qsizetype left = 0;
    for (qsizetype i = 0; i < currentCount; ++i) {
        if (stays[size_t(i)]) compacted[size_t(i)] = left++;
    }
    for (qsizetype last = currentCount - 1; last >= 0; --last) {
        if (stays[size_t(last)]) continue;
        qsizetype first = last;
        while (first > 0 && !stays[size_t(first - 1)])
            --first;
        result.append({Kind::remove, first, last, 0});
        last = first;
    }
    // The kept rows in their new order, by their place once the removals are done.
    std::vector<qsizetype> keptOrder;
    keptOrder.reserve(size_t(left));
    for (const qsizetype source : sources) {
        if (source >= 0) keptOrder.push_back(compacted[size_t(source)]);
    }
    const std::vector<bool> inOrder = longestIncreasing(keptOrder);
    // The list as it goes, each entry the new index of its row. The rows in
    // order stay where they are; every other row, and every new one, goes in
    // just after the row before it in the new list, in the new list's order.
    // So the rows placed so far are always in their new order.
    std::vector<qsizetype> working(size_t(left), -1);
    std::vector<bool> rowInOrder(size_t(sources.size()), false);
    for (qsizetype i = 0, k = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0) continue;
        working[size_t(keptOrder[size_t(k)])] = i;
        rowInOrder[size_t(i)] = inOrder[size_t(k)];
        ++k;
    }
    // Where the new row i goes: just after new row i - 1.
    const auto slotFor = [&working](qsizetype i) -> qsizetype {
        if (i == 0) return 0;
        return qsizetype(std::find(working.begin(), working.end(), i - 1) - working.begin()) + 1;
    };
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0) {
            // A run of new rows goes in at once.
            qsizetype end = i + 1;
            while (end < sources.size() && sources.at(end) < 0)
                ++end;
            const qsizetype at = slotFor(i);
            result.append({Kind::insert, at, at + (end - i) - 1, i});
            for (qsizetype k = i; k < end; ++k)
                working.insert(working.begin() + (at + k - i), k);
            i = end - 1;
            continue;
        }
        if (rowInOrder[size_t(i)]) continue;
        const qsizetype from = qsizetype(std::find(working.begin(), working.end(), i) - working.begin());
        const qsizetype slot = slotFor(i);
        // Already just after the row before it.
        if (slot == from) continue;
        const qsizetype to = slot > from ? slot - 1 : slot;
        result.append({Kind::move, to, to, from});
        working.erase(working.begin() + from);
        working.insert(working.begin() + to, i);
    }
    return result;
}
