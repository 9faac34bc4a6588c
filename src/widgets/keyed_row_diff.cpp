#include "widgets/keyed_row_diff.h"

#include <algorithm>
#include <vector>

namespace {
// Marks a longest strictly increasing run (not necessarily contiguous) of
// `values`, a permutation of 0..n-1. The values at their own index at either
// end belong to one, so only those between are searched.
std::vector<bool> longestIncreasing(const std::vector<int> &values) {
    const int count = int(values.size());
    std::vector<bool> kept(values.size(), true);
    int first = 0;
    while (first < count && values[size_t(first)] == first)
        ++first;
    int end = count;
    while (end > first && values[size_t(end - 1)] == end - 1)
        --end;
    if (first == end) return kept;
    std::fill(kept.begin() + first, kept.begin() + end, false);
    // ends[k]: the index of the smallest last value of an increasing run of length k + 1.
    std::vector<int> ends;
    ends.reserve(size_t(end - first));
    // previous[i - first]: the index before i in its run, or -1.
    std::vector<int> previous(size_t(end - first), -1);
    for (int i = first; i < end; ++i) {
        const auto at = std::lower_bound(ends.begin(), ends.end(), values[size_t(i)],
                                         [&values](int at, int value) { return values[size_t(at)] < value; });
        if (at != ends.begin()) previous[size_t(i - first)] = *(at - 1);
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    for (int i = ends.empty() ? -1 : ends.back(); i >= 0; i = previous[size_t(i - first)])
        kept[size_t(i)] = true;
    return kept;
}
} // namespace

QList<KeyedRowDiff::Step> KeyedRowDiff::steps(qsizetype currentCount, const QList<qsizetype> &sources, Limits limits) {
    using Kind = Step::Kind;
    QList<Step> result;
    std::vector<bool> stays(size_t(currentCount), false);
    for (const qsizetype source : sources) {
        if (source >= 0) stays[size_t(source)] = true;
    }
    // Too many separate runs in and out: everything out at once, everything in at once.
    qsizetype changeRuns = 0;
    for (qsizetype i = 0; i < currentCount; ++i) {
        if (!stays[size_t(i)] && (i == 0 || stays[size_t(i - 1)])) ++changeRuns;
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0 && (i == 0 || sources.at(i - 1) >= 0)) ++changeRuns;
    }
    if (changeRuns > limits.changeRuns) {
        if (currentCount > 0) result.append({Kind::remove, 0, currentCount - 1, 0});
        if (!sources.isEmpty()) result.append({Kind::insert, 0, sources.size() - 1, 0});
        return result;
    }
    // Removals from the end, a run of neighbouring rows at once; what is left keeps its order.
    std::vector<int> compacted(size_t(currentCount), -1);
    int left = 0;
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
    std::vector<int> keptOrder;
    keptOrder.reserve(size_t(left));
    for (const qsizetype source : sources) {
        if (source >= 0) keptOrder.push_back(compacted[size_t(source)]);
    }
    const std::vector<bool> inOrder = longestIncreasing(keptOrder);
    const qsizetype outOfOrder = qsizetype(std::count(inOrder.begin(), inOrder.end(), false));
    if (outOfOrder == 0 || outOfOrder > limits.moves) {
        // Too many rows to move one by one: the rows left take their new
        // order at once. Then, with every row left in its order, each run of
        // new rows goes in at its own place.
        if (outOfOrder > 0) result.append({Kind::reorder, 0, 0, 0});
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (sources.at(i) >= 0) continue;
            qsizetype end = i + 1;
            while (end < sources.size() && sources.at(end) < 0)
                ++end;
            result.append({Kind::insert, i, end - 1, i});
            i = end - 1;
        }
        return result;
    }
    // The list as it goes, each entry the new index of its row. The rows in
    // order stay where they are; every other row, and every new one, goes in
    // just after the row before it in the new list, in the new list's order.
    // So the rows placed so far are always in their new order.
    std::vector<int> working(size_t(left), -1);
    std::vector<bool> rowInOrder(size_t(sources.size()), false);
    for (qsizetype i = 0, k = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0) continue;
        working[size_t(keptOrder[size_t(k)])] = int(i);
        rowInOrder[size_t(i)] = inOrder[size_t(k)];
        ++k;
    }
    // Where the new row i goes: just after new row i - 1.
    const auto slotFor = [&working](qsizetype i) -> qsizetype {
        if (i == 0) return 0;
        return qsizetype(std::find(working.begin(), working.end(), int(i - 1)) - working.begin()) + 1;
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
                working.insert(working.begin() + (at + k - i), int(k));
            i = end - 1;
            continue;
        }
        if (rowInOrder[size_t(i)]) continue;
        const qsizetype from = qsizetype(std::find(working.begin(), working.end(), int(i)) - working.begin());
        const qsizetype slot = slotFor(i);
        // Already just after the row before it.
        if (slot == from) continue;
        const qsizetype to = slot > from ? slot - 1 : slot;
        result.append({Kind::move, to, to, from});
        working.erase(working.begin() + from);
        working.insert(working.begin() + to, int(i));
    }
    return result;
}
