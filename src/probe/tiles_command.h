#pragma once

#include "probe/probe_command.h"

// tiles TEMPLATE --cache DIR [--ca PEM_FILE] Z/X/Y...: fetches each tile
// through the map's tile fetcher and disk cache.
int runTilesCommand(const QStringList &args);

inline constexpr ProbeCommand tilesCommand{"tiles", "TEMPLATE --cache DIR [--ca PEM_FILE] Z/X/Y...", runTilesCommand};
