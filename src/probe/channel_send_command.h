#pragma once

#include "probe/probe_command.h"

int runChannelSendCommand(const QStringList &args);

// channel-send HOST:PORT --data-dir DIR CHANNEL_IDX TEXT [--region NAME]:
// connects and runs the connect sequence quietly, optionally gives the
// channel that region as its scope, then sends TEXT as the channel
// conversation does, printing each frame written, each message shown, the
// stored row and {"result": null}.
inline constexpr ProbeCommand channelSendCommand{
    "channel-send", "HOST:PORT --data-dir DIR CHANNEL_IDX TEXT [--region NAME]", runChannelSendCommand};
