// The over-the-air packet decoder: a packet decodes or fails with
// RangeError, its fields add up to the raw bytes (written back, they give
// the input again), and reading its payload never throws.
#include "io/buffer_reader.h"
#include "io/buffer_writer.h"
#include "trellune/packet.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray raw = fuzzBytes(data, size);
    std::optional<Packet> packet;
    try {
        packet = Packet::fromBytes(raw);
    } catch (const RangeError &) {
        return 0;
    }
    FUZZ_CHECK(packet->path().size() == packet->getPathHashSize() * packet->getPathHashCount());
    FUZZ_CHECK(packet->getPathItems().size() == packet->getPathHashCount());
    FUZZ_CHECK(packet->transportCode1().has_value() == packet->hasTransportCodes());
    FUZZ_CHECK(packet->calculatePacketHash().size() == 8);
    FUZZ_CHECK(!packet->getPayloadTypeString().isEmpty());
    FUZZ_CHECK(!packet->getRouteTypeString().isEmpty());
    packet->parsePayload();

    BufferWriter writer;
    writer.writeByte(packet->header());
    if (packet->hasTransportCodes()) {
        writer.writeUInt16LE(*packet->transportCode1());
        writer.writeUInt16LE(*packet->transportCode2());
    }
    writer.writeByte(packet->pathLen()).writeBytes(packet->path()).writeBytes(packet->payload());
    FUZZ_CHECK(writer.toBytes() == raw);
    FUZZ_CHECK(Packet::fromBytes(writer.toBytes()).payload() == packet->payload());
    return 0;
}
