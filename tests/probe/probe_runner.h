#pragma once

#include <nlohmann/json.hpp>

#include <QStringList>

#include <vector>

// Runs the built trellune-probe with `args`: its exit code and its stdout
// lines as JSON. The event loop runs while the probe does.
struct ProbeRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;
    QString standardError;
};

ProbeRun runProbe(const QStringList &args);
