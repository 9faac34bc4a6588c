#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <optional>

// trellune-probe run as a child process that the test may kill at any moment.
// The test's event loop keeps running while it does, so that servers of the
// test (a fake radio) answer it.
struct ProbeOutcome {
    bool finished = false; // ran to its end by itself
    bool killed = false;   // ended by SIGKILL (by the test or by the SQL fault library)
    int exitCode = -1;
    QList<QByteArray> lines;
    QString standardError;
};

class ProbeProcess {
public:
    explicit ProbeProcess(QStringList args);

    // Preloads the SQL fault library (see sql_fault_shim.cpp) with these settings.
    void traceSqlTo(const QString &file);
    void killBeforeStatement(long statement);

    // Runs the probe until it ends; `poll` runs after each turn of the event
    // loop and returns true to kill the probe with SIGKILL there and then.
    ProbeOutcome run(const std::function<bool()> &poll = {}, int timeoutMs = 600000);

private:
    void preloadShim();

    QStringList _args;
    QProcessEnvironment _environment = QProcessEnvironment::systemEnvironment();
};

// The number of statements in a trace written by the SQL fault library.
long tracedStatementCount(const QString &file);
