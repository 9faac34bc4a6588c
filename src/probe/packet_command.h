/*
 * Declares the packet subcommand with its usage text and its function.
 */
#pragma once

#include "probe/probe_command.h"

int runPacketCommand(const QStringList &args);

inline constexpr ProbeCommand packetCommand{"packet", "HEX", runPacketCommand};
