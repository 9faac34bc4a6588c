/*
 * Decodes an advert path whose length byte packs hop size and hop count.
 */
#include "packets/advert_path.h"

#include "io/buffer_reader.h"

#include <algorithm>

AdvertPath AdvertPath::decode(BufferReader &reader) {
    reader.readUInt32LE(); // advert timestamp
    AdvertPath advertPath;
    advertPath.pathLen = reader.readUInt8();
    // Must come before the split below, which would read 0xFF as 63 hops of 4 bytes.
    if (advertPath.pathLen == 0xFF) return advertPath;
    // 0x43 gives 2 bytes per hop and 3 hops, so 6 path bytes.
    const int hopSize = (advertPath.pathLen >> 6) + 1;
    const int hopCount = advertPath.pathLen & 63;
    advertPath.path = reader.readBytes(std::min(hopSize * hopCount, reader.remainingBytesCount()));
    return advertPath;
}
