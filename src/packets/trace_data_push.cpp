/*
 * Decodes a trace result, sizing its hash bytes and SNR list from header fields read first.
 */
#include "packets/trace_data_push.h"

#include "io/buffer_reader.h"

TraceDataPush TraceDataPush::decode(BufferReader &reader) {
    reader.readUInt8(); // reserved
    TraceDataPush trace;
    trace.pathLen = reader.readUInt8();
    trace.flags = reader.readUInt8();
    trace.tag = reader.readUInt32LE();
    reader.readUInt32LE(); // authentication code
    trace.pathHashes = reader.readBytes(trace.pathLen);
    const int hashSizeCode = trace.flags & 3;
    // pathLen counts bytes, not hops: 6 bytes with size code 1 give 6 >> 1 = 3 hops.
    trace.pathSnrs = reader.readInt8List(trace.pathLen >> hashSizeCode);
    trace.lastSnr = reader.readInt8();
    return trace;
}
