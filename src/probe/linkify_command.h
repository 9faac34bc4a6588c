#pragma once

#include "probe/probe_command.h"

// linkify TEXT [--outgoing] [--own-name NAME]: the spans of a message text.
int runLinkifyCommand(const QStringList &args);

inline constexpr ProbeCommand linkifyCommand{"linkify", "TEXT [--outgoing] [--own-name NAME]", runLinkifyCommand};
