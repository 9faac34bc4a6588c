#pragma once

#include <nlohmann/json.hpp>

#include <QStringList>

#include <vector>

// Runs the built trellune-probe with `args`: its exit code and its stdout
// lines as JSON. The event loop runs while the probe does.
struct ProbeRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;
    QList<QByteArray> rawLines; // the same lines as printed (key order kept)
    QString standardError;
};

ProbeRun runProbe(const QStringList &args);
