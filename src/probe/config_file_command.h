#pragma once

#include "probe/probe_command.h"

// config-file FILE: reads a configuration document and prints it as it would
// be written again.
int runConfigFileCommand(const QStringList &args);

inline constexpr ProbeCommand configFileCommand{"config-file", "FILE", runConfigFileCommand};
