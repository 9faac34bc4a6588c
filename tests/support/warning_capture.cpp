/*
 * Collects Qt messages, debug and info ones excepted, in one process-wide list, because a message
 * handler is a plain function without an object; each new capture empties that list.
 */
#include "support/warning_capture.h"

#include <cstdio>

namespace {
QStringList &recorded() {
    static QStringList list;
    return list;
}

void record(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    recorded().append(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

WarningCapture::WarningCapture() : _previous(qInstallMessageHandler(record)) { recorded().clear(); }

WarningCapture::~WarningCapture() { qInstallMessageHandler(_previous); }

const QStringList &WarningCapture::warnings() const { return recorded(); }
