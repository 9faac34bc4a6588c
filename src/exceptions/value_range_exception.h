#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A value that the field meant to carry it cannot hold: it is refused rather
// than cut to the field's low bits. Shown to the user as the range it must be in.
class ValueRangeException : public std::invalid_argument {
public:
    ValueRangeException(int64_t value, int64_t minimum, int64_t maximum)
        : std::invalid_argument("value " + std::to_string(value) + " is out of range " + std::to_string(minimum) +
                                " to " + std::to_string(maximum)),
          value(value), minimum(minimum), maximum(maximum) {}

    int64_t value;
    int64_t minimum;
    int64_t maximum;
};
