#pragma once

#include "probe/probe_command.h"

// contact-path TEXT --bytes-per-hop N: the set-path screen's parse of TEXT;
// prints {"pathLen": N, "path": HEX} as the save would write it, or {"error": TEXT}.
int runContactPathCommand(const QStringList &args);

inline constexpr ProbeCommand contactPathCommand{"contact-path", "TEXT --bytes-per-hop N", runContactPathCommand};
