// The byte stream of a TCP or serial link, cut into chunks of a size the
// input's first byte gives: every delivered payload fits a frame, the chunking never
// changes what comes out, and an outgoing frame reads back as its payload.
#include "connection/stream_framing.h"

#include "fuzz_support.h"

#include <QList>

namespace {
QList<QByteArray> unframe(const QByteArray &stream, qsizetype chunkSize, bool logResync) {
    StreamFraming framing(logResync, QStringLiteral("fuzz: "));
    QList<QByteArray> payloads;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        framing.consume(stream.mid(at, chunkSize), [&](const QByteArray &payload) { payloads << payload; });
        FUZZ_CHECK(framing.bufferedSize() <= at + chunkSize);
    }
    return payloads;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const qsizetype chunkSize = 1 + data[0] % 32;
    const bool logResync = data[0] & 0x80;
    const QByteArray stream = fuzzBytes(data + 1, size - 1);

    const QList<QByteArray> whole = unframe(stream, qMax<qsizetype>(1, stream.size()), logResync);
    for (const QByteArray &payload : whole)
        FUZZ_CHECK(!payload.isEmpty() && payload.size() <= StreamFraming::maxPayloadLength);
    FUZZ_CHECK(unframe(stream, chunkSize, logResync) == whole);

    // Round trip: the stream framed as one outgoing frame comes out whole.
    if (!stream.isEmpty()) {
        const QByteArray framed = StreamFraming::frameOutgoing(stream);
        FUZZ_CHECK(unframe(framed, chunkSize, logResync) == QList<QByteArray>{stream});
    }
    return 0;
}
