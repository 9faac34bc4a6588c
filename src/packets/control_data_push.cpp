#include "packets/control_data_push.h"

#include "constants.h"
#include "io/buffer_reader.h"

ControlDataPush ControlDataPush::decode(BufferReader &reader) {
    ControlDataPush control;
    control.snr = reader.readInt8() / 4.0;
    reader.readInt8();  // RSSI
    reader.readUInt8(); // path length
    control.payload = reader.readRemainingBytes();
    return control;
}

std::optional<DiscoveredNode> ControlDataPush::asDiscoveredNode() const {
    BufferReader reader(payload);
    try {
        // The low nibble of the header is the node's advert type.
        if ((reader.readUInt8() & 0xF0) != Constants::controlTypes.nodeDiscoverResponse) return std::nullopt;
        reader.readInt8(); // SNR of the request at the node
        DiscoveredNode node;
        node.tag = reader.readUInt32LE();
        node.publicKey = reader.readRemainingBytes();
        return node;
    } catch (const RangeError &) {
        return std::nullopt;
    }
}
