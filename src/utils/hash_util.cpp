/*
 * Folds a text into 32 bits; empty text yields the starting value.
 */
#include "utils/hash_util.h"

uint32_t HashUtil::fnv1aHash(const QString &text) {
    uint32_t hash = 0x811C9DC5u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 0x01000193u;
    }
    return hash;
}
