// Decoding a received-packet stream the way the main screen and the packet log do: every
// packet is decoded, hashed and its payload read; every group text is tried against 40 stored
// channels. Reports packets per second.
#include "database/rows/decrypted_group_text_payload.h"
#include "trellune/packet.h"

#include "group_text_payload.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {
constexpr int kChannelCount = 40;
constexpr int kStreamLength = 1000;

// Spends one draw of the generator per byte, so a changed length shifts every value drawn after
// it.
QByteArray randomBytes(std::mt19937 &random, int n) {
    QByteArray bytes(n, '\0');
    for (char &b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

// The length byte holds the hash size minus one in its top two bits and the number of hashes in
// the low six. Five hashes of 3 bytes give (2 << 6) | 5 = 133. The path must be a whole number of
// hashes, at most 63, or the count is wrong or spills into the size bits.
QByteArray packet(int header, const QByteArray &path, int hashSize, const QByteArray &payload) {
    const int pathLen = ((hashSize - 1) << 6) | int(path.size() / hashSize);
    return QByteArray(1, char(header)) + QByteArray(1, char(pathLen)) + path + payload;
}

struct Stream {
    QList<Channel> channels;
    std::vector<QByteArray> packets;
};

// A mix as a busy mesh delivers it: 30 % adverts, 35 % group texts (two thirds on a channel
// the radio knows, at any position of the list), 20 % acks, 10 % traces, 5 % direct messages.
Stream makeStream() {
    // The fixed seed makes runs of one build decode the same packets, so their times compare.
    std::mt19937 random(7);
    Stream stream;
    for (int i = 0; i < kChannelCount; ++i) {
        Channel channel;
        channel.id = i + 1;
        channel.channelIdx = i;
        channel.name = QStringLiteral("#channel%1").arg(i);
        channel.secret = randomBytes(random, 16);
        stream.channels.append(channel);
    }
    for (int i = 0; i < kStreamLength; ++i) {
        const int kind = int(random() % 100);
        const int hashSize = 1 + int(random() % 3);
        const QByteArray path = randomBytes(random, hashSize * int(random() % 6));
        // The limits are cumulative: 64 is still a group text, 65 is an ack.
        if (kind < 30) {
            const QByteArray appData =
                QByteArray::fromHex("92 1c3d8602 c0dedcf7") + "Repeater " + QByteArray::number(i);
            stream.packets.push_back(packet(0x11, path, hashSize, randomBytes(random, 100) + appData));
        } else if (kind < 65) {
            // False for one draw in three; the fresh 16-byte secret then matches no stored
            // channel.
            const bool known = random() % 3 != 0;
            const QByteArray secret =
                known ? stream.channels[int(random() % kChannelCount)].secret : randomBytes(random, 16);
            const QString text = QStringLiteral("Node %1: message number %2 on the mesh").arg(i % 17).arg(i);
            stream.packets.push_back(packet(0x15, path, hashSize, groupTextPayload(secret, text, 1700000000 + i)));
        } else if (kind < 85) {
            stream.packets.push_back(packet(0x0E, path, hashSize, randomBytes(random, 4)));
        } else if (kind < 95) {
            // Has its own path of four one-byte hashes; the path drawn above goes unused here.
            stream.packets.push_back(packet(0x26, randomBytes(random, 4), 1, randomBytes(random, 9)));
        } else {
            stream.packets.push_back(packet(0x0A, path, hashSize, randomBytes(random, 2 + 32)));
        }
    }
    return stream;
}

void BM_DecodeReceivedPacketStream(benchmark::State &state) {
    // Built before the loop, so generating packets is not timed.
    const Stream stream = makeStream();
    int64_t opened = 0;
    for (auto _ : state) {
        for (const QByteArray &raw : stream.packets) {
            const Packet packet = Packet::fromBytes(raw);
            // Keeps the compiler from dropping work whose result nobody reads.
            benchmark::DoNotOptimize(packet.calculatePacketHash());
            benchmark::DoNotOptimize(packet.parsePayload());
            if (packet.getPayloadType() == Packet::payloadTypeGroupText) {
                opened += DecryptedGroupTextPayload::fromPacket(stream.channels, packet).has_value();
            }
        }
    }
    // The rate divides this total by the measured time: 200 passes of 1,000 packets in 2 s give
    // 100,000.
    state.counters["packets/s"] =
        benchmark::Counter(double(state.iterations()) * double(stream.packets.size()), benchmark::Counter::kIsRate);
    // An average per pass, so it does not depend on the iteration count.
    state.counters["opened"] = double(opened) / double(state.iterations());
}
BENCHMARK(BM_DecodeReceivedPacketStream)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
