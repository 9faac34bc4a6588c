#pragma once

#include "probe/probe_command.h"

int runTcpCommand(const QStringList &args);

// tcp HOST:PORT [--data-dir DIR] OPERATION [ARG...]: connects with
// TCPConnection (no auto-reconnect), runs one request operation of
// Connection, prints its result or its failure, and disconnects.
inline constexpr ProbeCommand tcpCommand{"tcp", "HOST:PORT [--data-dir DIR] OPERATION [ARG...]", runTcpCommand};
