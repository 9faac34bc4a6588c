#pragma once

#include "probe/probe_command.h"

int runUnframeCommand(const QStringList &args);

// unframe HEX...: each argument is one chunk received by the TCP transport.
inline constexpr ProbeCommand unframeCommand{"unframe", "HEX...", runUnframeCommand};
