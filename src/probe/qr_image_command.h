#pragma once

#include "probe/probe_command.h"

// qr-image FILE: the QR codes the scanner's photo action finds in a picture.
int runQrImageCommand(const QStringList &args);

inline constexpr ProbeCommand qrImageCommand{"qr-image", "FILE", runQrImageCommand};
