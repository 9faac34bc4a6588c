#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdlib>

// AddressSanitizer walks frame pointers to record where each block was
// allocated, but the system's Qt is built without them: the walk picks up
// stray stack words, nearly every allocation gets a stack of its own, and the
// sanitizer's table of stacks grows without bound. A fuzz run then slows down
// and swells the longer it runs. Two frames (the caller of the allocator) keep
// the table small; a report still shows the whole stack of the faulting access.
extern "C" const char *__asan_default_options() { return "malloc_context_size=2"; }

namespace {
// The parsers log what they skip; printed for every input, the lines would
// slow the fuzzer down a hundredfold and bury its own report.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

const bool quiet = [] {
    // A fixed zone spares the log's clock a look at /etc/localtime per line.
    setenv("TZ", "UTC", 1);
    QLoggingCategory::setFilterRules(QStringLiteral("trellune.debug=false"));
    qInstallMessageHandler(dropMessage);
    return true;
}();
} // namespace
