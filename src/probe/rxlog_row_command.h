#pragma once

#include "probe/probe_command.h"

// rxlog-row --time-ms MS SNR HEX [--channel NAME:SECRET_HEX]...: the
// received-packet log's row of one packet heard at MS with that SNR, group
// texts opened with the channels given; prints {"title", "lines", "entry"}.
int runRxLogRowCommand(const QStringList &args);

inline constexpr ProbeCommand rxLogRowCommand{"rxlog-row", "--time-ms MS SNR HEX [--channel NAME:SECRET_HEX]...",
                                              runRxLogRowCommand};
