/*
 * Declares the command that prints a repeater's or room's status bytes as rows.
 */
#pragma once

#include "probe/probe_command.h"

int runStatusRowsCommand(const QStringList &args);

inline constexpr ProbeCommand statusRowsCommand{"status-rows", "repeater|room HEX [--clock-at-login SECONDS]",
                                                runStatusRowsCommand};
