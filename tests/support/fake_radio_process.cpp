/*
 * Runs the fake radio as a child process and turns its standard output into a list of JSON lines.
 * The constructor starts nothing; start launches the program and blocks until a line gives its
 * port. Afterwards received and reported first drain the complete lines into one growing list and
 * then search it from the beginning, so output that arrived before the call still counts.
 */
#include "fake_radio_process.h"

#include <QDeadlineTimer>

#include <algorithm>

FakeRadioProcess::FakeRadioProcess() = default;

FakeRadioProcess::~FakeRadioProcess() {
    if (_process.state() == QProcess::NotRunning) return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

bool FakeRadioProcess::start(const QString &scenarioPath, std::chrono::milliseconds bound) {
    _process.start(QStringLiteral(TRELLUNE_FAKE_RADIO_PATH), {scenarioPath});
    const QDeadlineTimer deadline(bound);
    if (!_process.waitForStarted(int(deadline.remainingTime()))) return false;
    readLines();
    // One wake-up may bring only part of a line, so it waits again, each time with what is left of
    // the bound.
    while (_port == 0 && _process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        readLines();
    return _port > 0;
}

QList<QByteArray> FakeRadioProcess::received() {
    readLines();
    QList<QByteArray> frames;
    for (const nlohmann::json &line : _lines) {
        if (line.contains("received"))
            frames << QByteArray::fromHex(QByteArray::fromStdString(line["received"].get<std::string>()));
    }
    return frames;
}

bool FakeRadioProcess::reported(const nlohmann::json &frame, std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    for (;;) {
        readLines();
        if (std::find(_lines.begin(), _lines.end(), frame) != _lines.end()) return true;
        if (!_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
    }
}

void FakeRadioProcess::instruct(const nlohmann::json &instruction) {
    _process.write(QByteArray::fromStdString(instruction.dump()) + '\n');
}

QString FakeRadioProcess::standardError() { return QString::fromUtf8(_process.readAllStandardError()); }

void FakeRadioProcess::readLines() {
    while (_process.canReadLine()) {
        const QByteArray text = _process.readLine().trimmed();
        if (text.isEmpty()) continue;
        // With exceptions off, text that is not JSON parses to a discarded value, which is_object
        // rejects, so stray output is skipped.
        nlohmann::json line = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (!line.is_object()) continue;
        if (_port == 0 && line.contains("port") && line["port"].is_number_integer()) _port = line["port"].get<int>();
        _lines.push_back(std::move(line));
    }
}
