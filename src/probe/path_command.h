/*
 * Declares the path subcommand with its usage text and its function.
 */
#pragma once

#include "probe/probe_command.h"

int runPathCommand(const QStringList &args);

inline constexpr ProbeCommand pathCommand{"path", "LEN_BYTE HEX", runPathCommand};
