#pragma once

#include "probe/probe_command.h"

// discover-json export --data-dir DIR --key HEX64: the document the
// discovered-contacts export writes for that radio's heard nodes, newest first.
// discover-json import FILE --data-dir DIR --key HEX64 [--own-key HEX64]:
// imports FILE into that radio's database, answering the confirmation yes;
// prints {"confirm": N}, {"stored": {...}} per stored row, {"skipped": INDEX}
// per skipped entry, then {"result": null} or {"error": TEXT}.
int runDiscoverJsonCommand(const QStringList &args);

inline constexpr ProbeCommand discoverJsonCommand{
    "discover-json", "export --data-dir DIR --key HEX64 | import FILE --data-dir DIR --key HEX64 [--own-key HEX64]",
    runDiscoverJsonCommand};
