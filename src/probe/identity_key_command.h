/*
 * Declares the identity-key subcommand with its usage text and its function.
 */
#pragma once

#include "probe/probe_command.h"

int runIdentityKeyCommand(const QStringList &args);

inline constexpr ProbeCommand identityKeyCommand{"identity-key", "SEED_HEX", runIdentityKeyCommand};
