#pragma once

#include "probe/probe_command.h"

// `strings LOCALE KEY [ARG...]`: the text of KEY in the catalogue lookupAppLocalizations picks
// for LOCALE, with the arguments put in for a method. Prints {"text": ...}.
int runStringsCommand(const QStringList &args);

inline constexpr ProbeCommand stringsCommand{"strings", "LOCALE KEY [ARG...]", runStringsCommand};
