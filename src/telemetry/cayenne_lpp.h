#pragma once

#include "telemetry/cayenne_lpp_telemetry.h"

#include <QByteArray>

// Parser of Cayenne LPP sensor data: readings of a channel byte, a type byte and a big-endian
// value whose size and scale follow from the type.
class CayenneLpp {
public:
    // Stops at channel 0 with type 0 and at the first unsupported type, returning the readings
    // before it. Throws RangeError when a value runs past the end of the data.
    static CayenneLppTelemetry parse(const QByteArray &data);
};
