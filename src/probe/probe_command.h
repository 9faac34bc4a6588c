#pragma once

#include <QStringList>

// One subcommand of the probe. `run` gets the arguments after the subcommand's
// name and returns the process exit code (2 for bad usage).
struct ProbeCommand {
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args);
};

// Prints the usage line of `command` on stderr and returns 2.
int probeUsage(const ProbeCommand &command);
