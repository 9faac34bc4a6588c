#pragma once

#include "probe/probe_command.h"

// link URL: what a "trellune://" link would open, or false.
int runLinkCommand(const QStringList &args);

inline constexpr ProbeCommand linkCommand{"link", "URL", runLinkCommand};
