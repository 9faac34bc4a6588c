#pragma once

#include "probe/probe_command.h"

int runCompanionSetupCommand(const QStringList &args);

// companion-setup JSON: what the setup screen makes of a setup link's
// document; prints {"result": {"invalid", "radioSettings" (or null),
// "confirmation" (or null), "channels", "contacts"}}, or {"error": …} for a
// document the link reader refuses.
inline constexpr ProbeCommand companionSetupCommand{"companion-setup", "JSON", runCompanionSetupCommand};
