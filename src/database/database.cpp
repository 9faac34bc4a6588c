#include "database/database.h"

#include "database/migrations.h"
#include "database/query_watcher.h"
#include "r.h"
#include "utils/app_logger.h"
#include "utils/user_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {
struct Settings {
    std::mutex mutex;
    QString documentsOverride;
    std::chrono::milliseconds busyTimeout{5000};
    std::function<void(const QString &)> exportHook;
    Database::UpgradeResetQuestion upgradeResetQuestion;
};

Settings &settings() {
    static Settings instance;
    return instance;
}

DatabaseException closedError() { return DatabaseException(QStringLiteral("the database is closed")); }

// SQLite's own temporary files go to the application's temporary folder; set
// once, before the first database of the process opens.
void setSqliteTemporaryDirectory() {
    static std::once_flag once;
    std::call_once(
        once, [] { sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(QDir::tempPath()).constData()); });
}

// Where a file written at `path` ends up: a symbolic link there is followed,
// and its folder is named in canonical form.
QString resolvedPath(const QString &path) {
    constexpr int kMaxLinks = 40;
    QFileInfo info(path);
    for (int links = 0; info.isSymLink() && links < kMaxLinks; ++links)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Whether writing `target` would replace the open file `live` or its log or
// the log's index: the connection would go on writing to a file no longer
// there, and the next opening would apply the old log to the copy.
bool isOneOfTheStoreFiles(const QString &target, const QString &live) {
    const QString resolvedTarget = resolvedPath(target);
    for (const QString &file : {live, live + QStringLiteral("-wal"), live + QStringLiteral("-shm")}) {
        if (resolvedTarget == resolvedPath(file)) return true;
        // The same file under another name (a second mount of the folder, a hard link).
        std::error_code error;
        if (std::filesystem::equivalent(QFile::encodeName(target).toStdString(), QFile::encodeName(file).toStdString(),
                                        error))
            return true;
    }
    return false;
}

// The export's copy: a new file that only the user can read, removed with this object.
class ExportFile {
public:
    explicit ExportFile(const QString &directory) : _file(directory + QStringLiteral("/database_export_XXXXXX.db")) {
        _file.setAutoRemove(true);
        if (!_file.open()) {
            throw DatabaseException(
                QStringLiteral("cannot create a temporary file in %1: %2").arg(directory, _file.errorString()));
        }
        _file.close();
    }
    ~ExportFile() {
        QFile::remove(_file.fileName() + QStringLiteral("-journal"));
        QFile::remove(_file.fileName() + QStringLiteral("-wal"));
    }
    QString path() const { return _file.fileName(); }

private:
    QTemporaryFile _file;
};
} // namespace

// What the worker's jobs share with the database. It outlives the database
// until the worker has run its last job.
struct Database::WorkerSide {
    // Owned and used by the worker thread only.
    std::unique_ptr<SqlSession> session;

    explicit WorkerSide(Database *database) : _owner(database) {}
    // Posts `delivery` to the database's event loop, unless the database is gone.
    void deliver(std::function<void()> delivery) {
        std::lock_guard lock(_mutex);
        if (_owner) QMetaObject::invokeMethod(_owner, std::move(delivery), Qt::QueuedConnection);
    }
    void forgetOwner() {
        std::lock_guard lock(_mutex);
        _owner = nullptr;
    }

private:
    std::mutex _mutex;
    Database *_owner;
};

Database::Database(QString name, QObject *parent)
    : QObject(parent), _name(std::move(name)), _side(std::make_shared<WorkerSide>(this)) {
    if (!isValidName(_name)) throw DatabaseException(QStringLiteral("invalid database name: %1").arg(_name));
    setSqliteTemporaryDirectory();
    _worker = std::make_unique<DatabaseWorker>();
    open();
}

Database::~Database() {
    for (QueryWatcher *watcher : std::as_const(_watchers))
        watcher->end();
    _watchers.clear();
    _side->forgetOwner();
    // The worker may be in the middle of a long job (a copy for export): it
    // gets its last job and finishes on its own, and only the end of the
    // process waits for it.
    if (_worker) {
        _worker->post([side = _side] { side->session.reset(); });
        DatabaseWorker::retire(std::move(_worker));
    }
}

bool Database::isValidName(const QString &name) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(name).hasMatch();
}

QString Database::fileName(const QString &name) {
    if (!isValidName(name)) throw DatabaseException(QStringLiteral("invalid database name: %1").arg(name));
    return QStringLiteral("trellune_") + name + QStringLiteral(".sqlite");
}

QString Database::documentsDirectory() {
    {
        std::lock_guard lock(settings().mutex);
        if (!settings().documentsOverride.isEmpty()) return settings().documentsOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void Database::setDocumentsDirectoryOverride(const QString &directory) {
    std::lock_guard lock(settings().mutex);
    settings().documentsOverride = directory;
}

void Database::setBusyTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(settings().mutex);
    settings().busyTimeout = timeout;
}

void Database::setUpgradeResetQuestion(UpgradeResetQuestion question) {
    std::lock_guard lock(settings().mutex);
    settings().upgradeResetQuestion = std::move(question);
}

void Database::setExportHookForTesting(std::function<void(const QString &)> hook) {
    std::lock_guard lock(settings().mutex);
    settings().exportHook = std::move(hook);
}

QCoro::Task<void> Database::open() {
    std::chrono::milliseconds busyTimeout;
    {
        std::lock_guard lock(settings().mutex);
        busyTimeout = settings().busyTimeout;
    }
    Completer<int> versionRead;
    _worker->post([side = _side, name = _name, busyTimeout, versionRead]() {
        // Resolving the folder and opening the file both happen here, off the event loop.
        std::function<void()> delivery;
        try {
            const QString directory = documentsDirectory();
            if (directory.isEmpty()) throw DatabaseException(QStringLiteral("no documents directory"));
            if (!QDir().mkpath(directory)) {
                throw DatabaseException(QStringLiteral("cannot create the documents directory %1").arg(directory));
            }
            side->session = SqlSession::open(QDir(directory).filePath(fileName(name)), busyTimeout);
            const int version = side->session->userVersion();
            delivery = [versionRead, version]() mutable { versionRead.complete(version); };
        } catch (...) {
            side->session.reset();
            delivery = [versionRead, error = std::current_exception()]() mutable { versionRead.fail(error); };
        }
        side->deliver(std::move(delivery));
    });

    std::exception_ptr failure;
    try {
        const int version = co_await versionRead.future();
        if (version != schemaVersion) co_await migrate(version);
        auto createIndexes = [](SqlSession &session) {
            for (const Schema::Index &index : Schema::indexes()) {
                if (!session.columnNames(index.table).isEmpty()) session.execute(index.createStatement);
            }
        };
        co_await runNow(std::move(createIndexes));
        // Also when the file is at the current version already: an older
        // version may have written passwords in clear.
        co_await runNow([](SqlSession &session) { protectRememberedPasswords(session); });
    } catch (...) {
        failure = std::current_exception();
    }

    std::vector<Job> waiting = std::move(_waiting);
    _waiting.clear();
    if (failure) {
        _openError = failure;
        if (_state == State::Opening) _state = State::Failed;
        _opened.fail(failure);
        for (Job &job : waiting) {
            if (job.context) job.fail(failure);
        }
        co_return;
    }
    if (_state == State::Opening) _state = State::Ready;
    _opened.complete();
    for (Job &job : waiting) {
        if (_state == State::Ready) {
            post(std::move(job));
        } else if (job.context) {
            job.fail(std::make_exception_ptr(closedError()));
        }
    }
}

QCoro::Task<void> Database::migrate(int from) {
    if (from == 0) {
        auto create = [](SqlSession &session) {
            session.transaction([&]() {
                Migrations::createAll(session);
                session.setUserVersion(schemaVersion);
            });
        };
        co_await runNow(std::move(create));
        co_return;
    }
    const QString upgrade =
        QStringLiteral("[Database] MigrationStrategy.onUpgrade: from=%1, to=%2").arg(from).arg(schemaVersion);
    AppLogger::logDebug(upgrade);
    QString reason;
    try {
        // One transaction with the new version: a failed or interrupted
        // upgrade leaves the file exactly at its old version.
        auto upgradeSteps = [from](SqlSession &session) {
            session.transaction([&]() {
                Migrations::upgrade(session, from);
                session.setUserVersion(schemaVersion);
            });
        };
        co_await runNow(std::move(upgradeSteps));
        co_return;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    }
    AppLogger::logDebug(upgrade + QStringLiteral(" failed: ") + reason);
    const DatabaseUpgradeException upgradeFailure(from, schemaVersion, reason);
    Database::UpgradeResetQuestion question;
    {
        std::lock_guard lock(settings().mutex);
        question = settings().upgradeResetQuestion;
    }
    bool reset = false;
    if (question) reset = co_await question(upgradeFailure);
    if (!reset) throw upgradeFailure;
    auto recreate = [](SqlSession &session) {
        session.transaction([&]() {
            Migrations::deleteAllTables(session);
            Migrations::createAll(session);
            session.setUserVersion(schemaVersion);
        });
    };
    co_await runNow(std::move(recreate));
}

QCoro::Task<void> Database::waitUntilReady() {
    co_await _opened.future();
    AppLogger::logDebug(QStringLiteral("[Database] database is ready"));
}

QCoro::Task<void> Database::close() {
    if (_state == State::Closed) co_return;
    if (_state == State::Closing) {
        co_await _closed.future();
        co_return;
    }
    _state = State::Closing;
    for (QueryWatcher *watcher : std::exchange(_watchers, {}))
        watcher->end();
    try {
        co_await _opened.future();
    } catch (...) {
        // A file that never opened closes all the same.
    }
    Completer<void> sessionClosed;
    _worker->post([side = _side, sessionClosed]() {
        side->session.reset();
        side->deliver([sessionClosed]() mutable { sessionClosed.complete(); });
    });
    co_await sessionClosed.future();
    // The worker has nothing left to do, so this ends its thread at once.
    _worker.reset();
    _state = State::Closed;
    _closed.complete();
}

void Database::enqueue(QObject *context, Work work, Failure fail) {
    switch (_state) {
    case State::Ready: post(Job{context, std::move(work), std::move(fail)}); break;
    case State::Opening: _waiting.push_back(Job{context, std::move(work), std::move(fail)}); break;
    case State::Failed: fail(_openError); break;
    case State::Closing:
    case State::Closed: fail(std::make_exception_ptr(closedError())); break;
    }
}

void Database::post(Job job) {
    _worker->post([this, side = _side, job = std::move(job)]() {
        Delivery delivery;
        std::vector<TableUpdate> updates;
        if (side->session) {
            delivery = job.work(*side->session);
            updates = side->session->takeCommittedUpdates();
        } else {
            delivery = [fail = job.fail]() { fail(std::make_exception_ptr(closedError())); };
        }
        // `this` is used only on the event loop, where the delivery is
        // dropped once the database is gone.
        side->deliver([this, updates = std::move(updates), context = job.context, delivery = std::move(delivery)]() {
            announce(updates);
            if (context) delivery();
        });
    });
}

void Database::announce(const std::vector<TableUpdate> &updates) {
    if (updates.empty()) return;
    Q_EMIT tablesUpdated(QList<TableUpdate>(updates.begin(), updates.end()));
    for (QueryWatcher *watcher : std::as_const(_watchers))
        watcher->tablesUpdated(updates);
}

void Database::addWatcher(QueryWatcher *watcher) {
    if (_state == State::Closing || _state == State::Closed) {
        QMetaObject::invokeMethod(
            watcher, [watcher]() { watcher->end(); }, Qt::QueuedConnection);
        return;
    }
    _watchers.append(watcher);
}

void Database::removeWatcher(QueryWatcher *watcher) { _watchers.removeOne(watcher); }

QCoro::Task<void> Database::exportDatabaseTo(QString path) {
    std::function<void(const QString &)> hook;
    {
        std::lock_guard lock(settings().mutex);
        hook = settings().exportHook;
    }
    const QString refusal = R::strings().the_database_cannot_be_exported_over_its_own_files();
    auto copy = [hook, path, refusal](SqlSession &session) {
        if (isOneOfTheStoreFiles(path, session.filePath())) throw DatabaseException(refusal);
        const QString directory = QDir::tempPath();
        // A copy left by an earlier version of the export, under its old fixed name.
        QFile::remove(QDir(directory).filePath(QStringLiteral("database_export.db")));
        const ExportFile exportFile(directory);
        session.execute(QStringLiteral("VACUUM INTO ?"), {exportFile.path()});
        if (hook) hook(exportFile.path());
        QFile source(exportFile.path());
        if (!source.open(QIODevice::ReadOnly)) {
            throw DatabaseException(QStringLiteral("cannot read the export copy: %1").arg(source.errorString()));
        }
        UserFile::write(path, [&source](QIODevice &target) {
            constexpr qint64 kChunkSize = 256 * 1024;
            while (!source.atEnd()) {
                const QByteArray chunk = source.read(kChunkSize);
                if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
                    throw DatabaseException(
                        QStringLiteral("cannot read the export copy: %1").arg(source.errorString()));
                }
                if (target.write(chunk) != chunk.size()) {
                    throw DatabaseException(QStringLiteral("cannot write the export: %1").arg(target.errorString()));
                }
            }
        });
    };
    co_await run(std::move(copy));
}

QCoro::Task<bool> Database::columnExists(QString column) {
    auto job = [column](SqlSession &session) {
        return Migrations::columnExists(session, QStringLiteral("quick_messages"), column);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> Database::deleteAllTables() {
    auto job = [](SqlSession &session) { Migrations::deleteAllTables(session); };
    co_await run(std::move(job));
}

QCoro::Task<void> Database::customStatement(QString sql, QList<SqlValue> args) {
    auto job = [sql, args](SqlSession &session) { session.execute(sql, args); };
    co_await run(std::move(job));
}

QCoro::Task<SqlResult> Database::customSelect(QString sql, QList<SqlValue> args) {
    auto job = [sql, args](SqlSession &session) { return session.select(sql, args); };
    co_return co_await run(std::move(job));
}
