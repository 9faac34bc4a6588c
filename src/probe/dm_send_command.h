#pragma once

#include "probe/probe_command.h"

int runDmSendCommand(const QStringList &args);

// dm-send HOST:PORT --data-dir DIR PUBKEY_HEX TEXT: connects and runs the
// connect sequence quietly, then sends TEXT to that contact as the direct
// conversation does, with its retries, printing each frame written, each
// wait, the stored row after each change, each message shown, and the
// send's outcome.
inline constexpr ProbeCommand dmSendCommand{"dm-send", "HOST:PORT --data-dir DIR PUBKEY_HEX TEXT", runDmSendCommand};
