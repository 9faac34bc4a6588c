#include "probe_runner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

ProbeRun runProbe(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral(TRELLUNE_PROBE_PATH), args);
    ProbeRun run;
    // The event loop keeps running meanwhile, so that servers of the test
    // (a fake radio) answer the probe.
    if (!process.waitForStarted()) return run;
    // Only stops a probe that hangs: a loaded machine runs a sanitized probe slowly.
    QDeadlineTimer deadline(120000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForFinished(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) continue;
        run.rawLines.append(line);
        run.lines.push_back(nlohmann::json::parse(line.toStdString()));
    }
    return run;
}
