// The advert decoder and its application data reader: an advert decodes or
// fails with RangeError for a payload shorter than its fixed part, and its
// application data reads or fails with RangeError.
#include "io/buffer_reader.h"
#include "trellune/advert.h"

#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray payload = fuzzBytes(data, size);
    std::optional<Advert> advert;
    try {
        advert = Advert::fromBytes(payload);
    } catch (const RangeError &) {
        FUZZ_CHECK(payload.size() < Advert::appDataOffset);
        return 0;
    }
    FUZZ_CHECK(advert->publicKey == payload.left(Advert::publicKeySize));
    FUZZ_CHECK(advert->appData == payload.mid(Advert::appDataOffset));
    if (advert->appData.isEmpty()) {
        bool threw = false;
        try {
            advert->getType();
        } catch (const RangeError &) {
            threw = true;
        }
        FUZZ_CHECK(threw);
        return 0;
    }
    FUZZ_CHECK(!advert->getTypeString().isEmpty());
    try {
        const AppData appData = advert->parseAppData();
        if (appData.latitude) FUZZ_CHECK(std::isfinite(*appData.latitude));
        if (appData.longitude) FUZZ_CHECK(std::isfinite(*appData.longitude));
    } catch (const RangeError &) {
    }
    return 0;
}
