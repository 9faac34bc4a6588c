/*
 * Ties the telemetry-readings command name and usage to its handler.
 */
#pragma once

#include "probe/probe_command.h"

int runTelemetryReadingsCommand(const QStringList &args);

inline constexpr ProbeCommand telemetryReadingsCommand{"telemetry-readings", "HEX", runTelemetryReadingsCommand};
