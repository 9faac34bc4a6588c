#pragma once

#include <QByteArray>

class BufferReader;

// Push 136: a raw over-the-air packet the radio received. The RSSI is not kept.
struct LogRxDataPush {
    // dB.
    double snr = 0;
    // The packet as received over the air.
    QByteArray raw;

    static LogRxDataPush decode(BufferReader &reader);
    bool operator==(const LogRxDataPush &) const = default;
};
