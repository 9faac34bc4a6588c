/*
 * Binds the `cli-reply` command name and its usage text to the function that runs it.
 */
#pragma once

#include "probe/probe_command.h"

int runCliReplyCommand(const QStringList &args);

inline constexpr ProbeCommand cliReplyCommand{
    "cli-reply", "radio|neighbors|region-default|scope|path-hash-mode|position TEXT | regions ALLOWED DENIED",
    runCliReplyCommand};
