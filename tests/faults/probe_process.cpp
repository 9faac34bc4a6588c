/*
 * Launches the probe executable as a child and pumps the test's event loop until it ends, is
 * killed or runs out of time. Fault settings travel only through the child's environment, so
 * traceSqlTo and killBeforeStatement take effect only when called before run. A trace written that
 * way is counted afterwards by tracedStatementCount, which gives the range of statement numbers a
 * kill can aim at.
 */
#include "probe_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <signal.h>

ProbeProcess::ProbeProcess(QStringList args) : _args(std::move(args)) {}

void ProbeProcess::preloadShim() {
    _environment.insert(QStringLiteral("LD_PRELOAD"),
                        qEnvironmentVariable("TRELLUNE_SQL_FAULT_SHIM", QStringLiteral(TRELLUNE_SQL_FAULT_SHIM_PATH)));
    // Under AddressSanitizer the preloaded library comes before its runtime.
    QString asan = _environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Options are joined with a colon, so an inherited "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0" and stays in force.
    if (!asan.isEmpty()) asan += QLatin1Char(':');
    _environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("verify_asan_link_order=0"));
}

void ProbeProcess::traceSqlTo(const QString &file) {
    preloadShim();
    _environment.insert(QStringLiteral("TRELLUNE_SQL_TRACE"), file);
}

void ProbeProcess::killBeforeStatement(long statement) {
    preloadShim();
    _environment.insert(QStringLiteral("TRELLUNE_SQL_KILL_AT"), QString::number(statement));
}

ProbeOutcome ProbeProcess::run(const std::function<bool()> &poll, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(_environment);
    // A long run may use copies that a rebuild leaves alone.
    process.start(qEnvironmentVariable("TRELLUNE_PROBE", QStringLiteral(TRELLUNE_PROBE_PATH)), _args);
    ProbeOutcome outcome;
    // A probe that never started leaves both finished and killed false, with exit code -1.
    if (!process.waitForStarted()) return outcome;
    QDeadlineTimer deadline(timeoutMs);
    bool killedByTest = false;
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // Waits at most 1 ms, so the servers living in this thread get their turn in
        // processEvents.
        process.waitForFinished(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // After the kill the loop goes on until QProcess notices the exit; killedByTest keeps poll
        // from being asked again.
        if (!killedByTest && poll && process.state() != QProcess::NotRunning && poll()) {
            ::kill(pid_t(process.processId()), SIGKILL);
            killedByTest = true;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        outcome.standardError = QStringLiteral("the probe did not end in time");
        return outcome;
    }
    // Whatever the probe wrote before it died still reaches the servers of the test.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    outcome.killed = process.exitStatus() == QProcess::CrashExit;
    outcome.finished = !outcome.killed;
    outcome.exitCode = process.exitCode();
    outcome.standardError = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) outcome.lines.append(line);
    }
    return outcome;
}

long tracedStatementCount(const QString &file) {
    QFile trace(file);
    if (!trace.open(QIODevice::ReadOnly)) return 0;
    long count = 0;
    // The shim turns newlines inside a statement into spaces, so one line is one statement.
    while (!trace.atEnd()) {
        if (!trace.readLine().trimmed().isEmpty()) ++count;
    }
    return count;
}
