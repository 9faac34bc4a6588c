#pragma once

#include <qcoro/qcorotask.h>

class BoolPreference;

// The warning shown when a trace's hop size goes above one byte, until the
// user answers "Don't Show Again" (kept in `seen`); "Remind Me Later" shows it
// the next time.
QCoro::Task<void> warnAboutHopSize(BoolPreference &seen);
