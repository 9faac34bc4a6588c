#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// One entry of the desktop's secret service (through QtKeychain), used from
// any thread with a blocking call: the caller waits while the service
// answers, for at most the time-out. Only a secret service already running
// on the session bus is asked; none running, or one that does not answer in
// time, counts as no service.
class KeychainEntry {
public:
    KeychainEntry(QString service, QString key, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    enum class Outcome { Found, NotFound, NoService };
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
