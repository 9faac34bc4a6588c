#pragma once

#include "trellune/ack.h"

#include <optional>

// One part of a multi-part packet (payload type 10). Only acknowledgements are read further.
struct Multipart {
    int remainingCount = 0;
    int innerPayloadType = 0;
    std::optional<Ack> ack;

    bool operator==(const Multipart &) const = default;
};
