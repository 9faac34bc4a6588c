// Random and cut-up byte streams through the stream unframer and on into the
// frame dispatcher: nothing may crash, hang or read outside a frame, and
// valid frames survive any chunking.
#include "connection/detached_connection.h"
#include "connection/stream_framing.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray framed(const QByteArray &payload) {
    QByteArray bytes;
    bytes.append('>');
    bytes.append(char(payload.size() & 0xFF));
    bytes.append(char(payload.size() >> 8));
    return bytes + payload;
}

QByteArray randomBytes(std::mt19937 &rng, int n) {
    QByteArray bytes(n, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto &b : bytes)
        b = char(byte(rng));
    return bytes;
}

// Cuts `stream` into chunks of random sizes from 1 to `maxChunk`.
QList<QByteArray> randomChunks(std::mt19937 &rng, const QByteArray &stream, int maxChunk) {
    QList<QByteArray> chunks;
    std::uniform_int_distribution<int> size(1, maxChunk);
    for (qsizetype at = 0; at < stream.size();) {
        const int n = size(rng);
        chunks << stream.mid(at, n);
        at += n;
    }
    return chunks;
}

QList<QByteArray> unframe(const QList<QByteArray> &chunks) {
    StreamFraming framing(false, {});
    QList<QByteArray> delivered;
    for (const auto &chunk : chunks)
        framing.consume(chunk, [&](const QByteArray &p) { delivered << p; });
    return delivered;
}

TEST(StreamFramingFuzz, ValidFramesSurviveEveryChunking) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> length(1, 300);
    QList<QByteArray> payloads;
    QByteArray stream;
    for (int i = 0; i < 12; ++i) {
        payloads << randomBytes(rng, length(rng));
        stream += framed(payloads.last());
    }
    // Every single cut point.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        ASSERT_EQ(unframe({stream.left(cut), stream.mid(cut)}), payloads) << "cut at " << cut;
    }
    // One byte at a time, and many random chunkings.
    ASSERT_EQ(unframe(randomChunks(rng, stream, 1)), payloads);
    for (int round = 0; round < 300; ++round) {
        ASSERT_EQ(unframe(randomChunks(rng, stream, 1 + round % 64)), payloads) << "round " << round;
    }
}

TEST(StreamFramingFuzz, StrayBytesWithoutDirectionBytesAreSkipped) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray noise = randomBytes(rng, round % 40);
        for (auto &b : noise) {
            if (b == '<' || b == '>') b = 'x';
        }
        const QByteArray payload = randomBytes(rng, 1 + round % 50);
        EXPECT_EQ(unframe(randomChunks(rng, noise + framed(payload), 8)), QList<QByteArray>{payload});
    }
}

TEST(StreamFramingFuzz, RandomStreamsThroughTheDispatcherNeverCrash) {
    DetachedConnection connection;
    StreamFraming framing(true, QStringLiteral("[fuzz] "));
    std::mt19937 rng(424242);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> code(0, 255);
    std::uniform_int_distribution<int> small(0, 12);
    qsizetype fed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray chunk;
        switch (pick(rng)) {
        case 0: chunk = randomBytes(rng, small(rng)); break;           // noise
        case 1: chunk = QByteArray("\x3E\x00\x00", 3); break;          // zero length
        case 2: chunk = QByteArray("\x3E\xFF\xFF", 3); break;          // length far beyond what arrives
        case 3: chunk = framed(QByteArray(1, char(code(rng)))); break; // bare code byte
        default: {                                                     // a short frame of any code
            QByteArray payload = randomBytes(rng, 1 + small(rng) * 12);
            payload[0] = char(code(rng));
            chunk = framed(payload);
            if (pick(rng) == 0) chunk = chunk.left(chunk.size() - 1); // cut short
        }
        }
        fed += chunk.size();
        framing.consume(chunk, [&](const QByteArray &payload) {
            ASSERT_FALSE(payload.isEmpty());
            ASSERT_LE(payload.size(), StreamFraming::maxPayloadLength);
            connection.onFrameReceived(payload);
        });
        ASSERT_LE(framing.bufferedSize(), fed);
        ASSERT_LE(framing.bufferedSize(), StreamFraming::maxPayloadLength + 3);
        if (round % 100 == 0) testing_support::processEvents();
    }
    // Deliveries scheduled by the dispatcher run without harm.
    testing_support::processEvents();
}

} // namespace
