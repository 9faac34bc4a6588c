#pragma once

#include "probe/probe_command.h"

// store --data-dir DIR --key HEX64: opens (creating or upgrading) that
// radio's database in DIR and prints {"file": FILE_NAME, "userVersion": N}.
int runStoreCommand(const QStringList &args);

inline constexpr ProbeCommand storeCommand{"store", "--data-dir DIR --key HEX64", runStoreCommand};
