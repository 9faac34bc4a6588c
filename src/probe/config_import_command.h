#pragma once

#include "probe/probe_command.h"

int runConfigImportCommand(const QStringList &args);

// config-import HOST:PORT --data-dir DIR FILE [SECTION...]: connects and runs
// the connect sequence quietly, then imports FILE's sections (all when none is
// named) as the import screen does: prints {"progress": TEXT} before each
// step, {"frame": HEX} per frame written, then the outcome as
// {"dialog": {"kind", "title", "message"}}.
inline constexpr ProbeCommand configImportCommand{"config-import", "HOST:PORT --data-dir DIR FILE [SECTION...]",
                                                  runConfigImportCommand};
