#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// One entry of the desktop's secret service (through QtKeychain), used from
// any thread with a blocking call: the caller waits while the service
// answers, for at most the time-out. Only a secret service already running
// on the session bus is asked; none running counts as no service. One that
// runs but does not answer in time (an unlock prompt left open) or answers
// with an error has failed: that is not the same as having none.
class KeychainEntry {
public:
    KeychainEntry(QString service, QString key, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    enum class Outcome { Found, NotFound, NoService, Failed };
    struct Read {
        Outcome outcome = Outcome::NoService;
        QByteArray data;
    };
    Read read() const;
    // Whether the service stored `data`.
    bool write(const QByteArray &data) const;
    // Whether the entry is gone (also when there was none).
    bool remove() const;

private:
    QString _service;
    QString _key;
    std::chrono::milliseconds _timeout;
};
