/*
 * Ties the "advert" command name to its argument hint and handler.
 */
#pragma once

#include "probe/probe_command.h"

int runAdvertCommand(const QStringList &args);

inline constexpr ProbeCommand advertCommand{"advert", "HEX", runAdvertCommand};
