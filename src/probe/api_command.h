#pragma once

#include "probe/probe_command.h"

// api BASE_URL [--ca PEM_FILE] OPERATION [ARG...]: calls the web service
// client's operation against the service at BASE_URL.
int runApiCommand(const QStringList &args);

inline constexpr ProbeCommand apiCommand{"api", "BASE_URL [--ca PEM_FILE] OPERATION [ARG...]", runApiCommand};
