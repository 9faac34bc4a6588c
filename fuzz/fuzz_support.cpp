#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdlib>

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
