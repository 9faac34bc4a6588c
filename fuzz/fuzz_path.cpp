// The path decoders: a path length byte with its path field, and a typed
// list of hex hop hashes. Each gives a path or none (the list also
// FormatException for a piece that is not hex), and a path written back as
// a field or as text reads back as the same path.
#include "trellune/trellune_path.h"
#include "utils/hex_util.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int pathLen = data[0];
    const QByteArray field = fuzzBytes(data + 1, size - 1);

    if (const auto path = TrellunePath::fromPathAndLength(field, pathLen)) {
        FUZZ_CHECK(path->hops().size() == path->hopCount());
        for (const QByteArray &hop : path->hops())
            FUZZ_CHECK(hop.size() == path->hashSize());
        FUZZ_CHECK(path->toPath().size() == TrellunePath::pathFieldSize);
        if (path->hashSize() * path->hopCount() <= TrellunePath::pathFieldSize) {
            FUZZ_CHECK(TrellunePath::fromPathAndLength(path->toPath(), pathLen) == path);
        }
        if (path->hopCount() > 0) FUZZ_CHECK(TrellunePath::fromPathList(path->toHexPathString()) == path);
        const auto shorter = path->toPathHashSize(1);
        FUZZ_CHECK(shorter.hopCount() == path->hopCount());
    }

    const QString text = QString::fromUtf8(field);
    try {
        if (const auto path = TrellunePath::fromPathList(text)) {
            FUZZ_CHECK(path->hops().size() == path->hopCount());
            for (const QByteArray &hop : path->hops())
                FUZZ_CHECK(hop.size() == path->hashSize());
            FUZZ_CHECK(TrellunePath::fromPathList(path->toHexPathString()) == path);
        }
    } catch (const FormatException &) {
    }
    return 0;
}
