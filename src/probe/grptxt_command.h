/*
 * Declares the grptxt subcommand with its usage text and its function.
 */
#pragma once

#include "probe/probe_command.h"

int runGrpTxtCommand(const QStringList &args);

inline constexpr ProbeCommand grpTxtCommand{"grptxt", "SECRET_HEX PAYLOAD_HEX", runGrpTxtCommand};
