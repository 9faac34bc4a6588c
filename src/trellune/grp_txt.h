#pragma once

// A group text (payload type 5); the rest of it is encrypted with the channel's secret.
struct GrpTxt {
    int channelHash = 0;

    bool operator==(const GrpTxt &) const = default;
};
