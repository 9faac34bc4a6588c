#pragma once

#include "manager/connect_sequence.h"

#include <QString>

// tcp HOST:PORT --data-dir DIR connect: runs the connect sequence against the
// radio at HOST:PORT with DIR as the documents and preference folder,
// printing {"step": NAME, "result": ...} or {"step": NAME, "error": TEXT} as
// each step completes.
int runConnectCommand(const QString &host, quint16 port, const QString &dataDirectory);

// Prints one step of a connect sequence as `connect` does.
void printConnectStep(const QString &step, const ConnectSequence::StepOutcome &outcome);
