#pragma once

#include <cstdint>

// A path length byte as the store keeps it in its signed columns: the byte,
// except 0xFF (no known path) as -1.
inline int64_t storedPathLength(uint8_t pathLength) { return pathLength == 0xFF ? -1 : int64_t(pathLength); }
