#include "probe_runner.h"

#include <QProcess>

ProbeRun runProbe(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral(TRELLUNE_PROBE_PATH), args);
    ProbeRun run;
    if (!process.waitForFinished(30000)) return run;
    run.exitCode = process.exitCode();
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) run.lines.push_back(nlohmann::json::parse(line.toStdString()));
    }
    return run;
}
