#pragma once

#include "probe/probe_command.h"

int runCliReplyCommand(const QStringList &args);

inline constexpr ProbeCommand cliReplyCommand{"cli-reply", "radio|neighbors TEXT", runCliReplyCommand};
