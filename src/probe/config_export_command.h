#pragma once

#include "probe/probe_command.h"

int runConfigExportCommand(const QStringList &args);

// config-export HOST:PORT --data-dir DIR [--now YYYY-MM-DDTHH:MM:SS] [SECTION...]:
// connects and runs the connect sequence quietly, loads the configuration as
// the export screen does and prints {"fileName": NAME, "document": {...}}
// with the sections named (all when none is).
inline constexpr ProbeCommand configExportCommand{
    "config-export", "HOST:PORT --data-dir DIR [--now YYYY-MM-DDTHH:MM:SS] [SECTION...]", runConfigExportCommand};
