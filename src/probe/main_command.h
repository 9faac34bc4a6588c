#pragma once

#include "probe/probe_command.h"

int runMainCommand(const QStringList &args);

// main HOST:PORT --data-dir DIR [--stay-ms N]: runs the main screen's state
// without a window against the radio at HOST:PORT and prints its steps,
// window titles, subtitles, chats badge, dialogs, navigation and
// notifications, then the sizes of its lists.
inline constexpr ProbeCommand mainCommand{"main", "HOST:PORT --data-dir DIR [--stay-ms N]", runMainCommand};
