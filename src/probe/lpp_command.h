/*
 * Declares the lpp subcommand with its usage text and its function.
 */
#pragma once

#include "probe/probe_command.h"

int runLppCommand(const QStringList &args);

inline constexpr ProbeCommand lppCommand{"lpp", "HEX", runLppCommand};
