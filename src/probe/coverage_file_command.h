#pragma once

#include "probe/probe_command.h"

// coverage-file FILE [--geojson]: the coverage tool's import (or GeoJSON
// import) of FILE; prints the layers and overlays as the tool holds them,
// then what its export writes.
int runCoverageFileCommand(const QStringList &args);

inline constexpr ProbeCommand coverageFileCommand{"coverage-file", "FILE [--geojson]", runCoverageFileCommand};
