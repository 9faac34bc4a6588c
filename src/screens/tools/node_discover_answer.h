#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// One node's answer to a node-discover request, as a control-data push
// carries it: the node's type, how well it heard the request (remoteSnr), how
// well this radio heard the answer (localSnr, the push's own SNR), the
// request's tag and the node's key (32 bytes, or fewer when the node sent
// only part of it).
struct NodeDiscoverAnswer {
    int type = 0;
    double remoteSnr = 0;
    double localSnr = 0;
    uint32_t tag = 0;
    QByteArray publicKey;
    // From an owner-information reply, once one came.
    std::optional<QString> name;

    static constexpr int fullKeySize = 32;

    // The answer a push's payload holds; none for an empty payload, another
    // control type (high four bits other than 0x9) or one cut short.
    static std::optional<NodeDiscoverAnswer> read(const QByteArray &payload, double pushSnr);

    // The name of a node no list knows, from its type and first two key
    // bytes: "Repeater 1a2b", "Sensor 1a2b", "Unknown Node".
    static QString unknownLabel(int type, const QByteArray &publicKey);
    // "Repeaters"/"Repeater", "Sensors"/"Sensor", else "Nodes"/"Node".
    static QString typeLabel(int type, bool plural);
};
