#pragma once

#include "probe/probe_command.h"

// `locale LANG[_COUNTRY]`: the catalogue class lookupAppLocalizations picks for the locale.
// Prints {"class": ..., "localeName": ...}, or {"error": ...} for an unsupported locale.
int runLocaleCommand(const QStringList &args);

inline constexpr ProbeCommand localeCommand{"locale", "LANG[_COUNTRY]", runLocaleCommand};
