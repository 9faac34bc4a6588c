#include "database/keychain_entry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {
// Whether a secret service runs on the session bus now. Asking the bus does
// not start one, so a desktop without one is never made to show a prompt.
bool secretServiceRuns() {
    if (!QCoreApplication::instance()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    return registered.isValid() && registered.value();
}

// Runs `job` to its end or the time-out; false when it did not finish. A job
// that did not finish deletes itself when it does.
bool runJob(QKeychain::Job *job, std::chrono::milliseconds timeout) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) loop.exec();
    if (!finished) job->setAutoDelete(true);
    return finished;
}

template <typename J> J *newJob(const QString &service, const QString &key) {
    auto *job = new J(service);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}
} // namespace

KeychainEntry::KeychainEntry(QString service, QString key, std::chrono::milliseconds timeout)
    : _service(std::move(service)), _key(std::move(key)), _timeout(timeout) {}

KeychainEntry::Read KeychainEntry::read() const {
    if (!secretServiceRuns()) return {};
    auto *job = newJob<QKeychain::ReadPasswordJob>(_service, _key);
    if (!runJob(job, _timeout)) return {Outcome::Failed, {}};
    Read result;
    switch (job->error()) {
    case QKeychain::NoError: result = {Outcome::Found, job->binaryData()}; break;
    case QKeychain::EntryNotFound: result.outcome = Outcome::NotFound; break;
    // QtKeychain has no way to reach a service on this desktop: the same in every run.
    case QKeychain::NoBackendAvailable: result.outcome = Outcome::NoService; break;
    default: result.outcome = Outcome::Failed; break;
    }
    delete job;
    return result;
}

bool KeychainEntry::write(const QByteArray &data) const {
    if (!secretServiceRuns()) return false;
    auto *job = newJob<QKeychain::WritePasswordJob>(_service, _key);
    job->setBinaryData(data);
    if (!runJob(job, _timeout)) return false;
    const bool written = job->error() == QKeychain::NoError;
    delete job;
    return written;
}

bool KeychainEntry::remove() const {
    if (!secretServiceRuns()) return false;
    auto *job = newJob<QKeychain::DeletePasswordJob>(_service, _key);
    if (!runJob(job, _timeout)) return false;
    const bool removed = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    delete job;
    return removed;
}
