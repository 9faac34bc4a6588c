#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <chrono>
#include <vector>

// The fake radio program (trellune-fake-radio SCENARIO.json) running beside a
// test, as a person trying the app or the probe runs it. It prints its port
// first, then a line for each frame it receives or sends, and takes
// instructions on its standard input.
class FakeRadioProcess {
public:
    FakeRadioProcess();
    ~FakeRadioProcess();
    FakeRadioProcess(const FakeRadioProcess &) = delete;
    FakeRadioProcess &operator=(const FakeRadioProcess &) = delete;

    // Starts it and waits for its port; the bound only stops a program that
    // never starts (a loaded machine starts the sanitized build slowly).
    bool start(const QString &scenarioPath, std::chrono::milliseconds bound = std::chrono::seconds(60));
    int port() const { return _port; }

    // The frames it received so far, as read from its output.
    QList<QByteArray> received();
    // Whether it reports `frame` (a {"received": HEX} or {"sent": HEX} line),
    // waiting for its output up to the bound.
    bool reported(const nlohmann::json &frame, std::chrono::milliseconds bound = std::chrono::seconds(60));
    void instruct(const nlohmann::json &instruction);
    QString standardError();

private:
    void readLines();

    QProcess _process;
    int _port = 0;
    std::vector<nlohmann::json> _lines;
};
