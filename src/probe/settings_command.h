#pragma once

#include "probe/probe_command.h"

int runSettingsCommand(const QStringList &args);

// settings HOST:PORT --data-dir DIR [--save] [FIELD=VALUE ...]: connects and
// runs the connect sequence quietly, then the settings screen's state without
// a window: prints its form once loaded; with --save sets the fields given,
// saves as the screen does and prints each frame written, each message shown
// and the form again.
inline constexpr ProbeCommand settingsCommand{"settings", "HOST:PORT --data-dir DIR [--save] [FIELD=VALUE ...]",
                                              runSettingsCommand};
