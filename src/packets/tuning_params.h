#pragma once

class BufferReader;

// Response 23: the radio's tuning parameters. Its two fields are not kept.
struct TuningParams {
    static TuningParams decode(BufferReader &reader);
    bool operator==(const TuningParams &) const = default;
};
