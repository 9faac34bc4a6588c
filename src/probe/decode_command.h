/*
 * Binds the `decode` command name and usage text to its function.
 */
#pragma once

#include "probe/probe_command.h"

int runDecodeCommand(const QStringList &args);

inline constexpr ProbeCommand decodeCommand{"decode", "HEX...", runDecodeCommand};
