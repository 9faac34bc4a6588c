#include "database/aes_gcm_secret_protector.h"
#include "database/database_exception.h"
#include "database/keychain_entry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

class SecretProtectorTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString keyFile() const { return folder.filePath(QStringLiteral("keys/secret_key")); }
};

TEST_F(SecretProtectorTest, RoundTripNeverStoresTheSecretInClear) {
    AesGcmSecretProtector protector(keyFile());
    const QString stored = protector.protect(QStringLiteral("pässword"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("aesgcm1:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("pässword")));
    EXPECT_NE(protector.protect(QStringLiteral("pässword")), stored) << "each value gets its own nonce";
    EXPECT_EQ(protector.unprotect(stored), QStringLiteral("pässword"));
    // Another process of the same user reads it with the same key file.
    EXPECT_EQ(AesGcmSecretProtector(keyFile()).unprotect(stored), QStringLiteral("pässword"));
    EXPECT_EQ(protector.unprotect(protector.protect(QString())), QString());
}

TEST_F(SecretProtectorTest, KeyFileIsReadableByTheUserOnly) {
    AesGcmSecretProtector protector(keyFile());
    protector.protect(QStringLiteral("x"));
    EXPECT_EQ(QFile::permissions(keyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFile(keyFile()).size(), 32);
}

TEST_F(SecretProtectorTest, ValuesThatCannotBeUnprotectedReadAsAbsent) {
    AesGcmSecretProtector protector(keyFile());
    const QString stored = protector.protect(QStringLiteral("secret"));

    QByteArray sealed = QByteArray::fromBase64(stored.mid(8).toLatin1());
    sealed[14] = char(sealed[14] ^ 0x01); // a ciphertext byte
    const QString tampered = QStringLiteral("aesgcm1:") + QString::fromLatin1(sealed.toBase64());
    QTemporaryDir otherFolder;
    const struct {
        const char *what;
        QString value;
        AesGcmSecretProtector *reader;
    } cases[] = {
        {"tampered", tampered, &protector},
        {"not base64", QStringLiteral("aesgcm1:***"), &protector},
        {"too short", QStringLiteral("aesgcm1:AAAA"), &protector},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.reader->unprotect(c.value), std::nullopt) << c.what;
    AesGcmSecretProtector otherKey(otherFolder.filePath(QStringLiteral("secret_key")));
    otherKey.protect(QStringLiteral("creates its own key"));
    EXPECT_EQ(otherKey.unprotect(stored), std::nullopt);
    // A value written before protection existed is the secret itself.
    EXPECT_EQ(protector.unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
}

namespace {
// Writes `contents` to `path`, its folders created; `age` back in time.
void writeFile(const QString &path, const QByteArray &contents, std::chrono::seconds age = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.flush();
    if (age.count() > 0) {
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age.count()), QFileDevice::FileModificationTime));
    }
}

QByteArray fileContents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(SecretProtectorTest, AKeyFileOfAKeysLengthIsTheKey) {
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    writeFile(keyFile(), key, std::chrono::hours(1));
    const QString stored = AesGcmSecretProtector(keyFile()).protect(QStringLiteral("pässword"));
    EXPECT_EQ(fileContents(keyFile()), key);
    // The same key in another folder reads it: the file's key protected it.
    QTemporaryDir otherFolder;
    writeFile(otherFolder.filePath(QStringLiteral("secret_key")), key);
    EXPECT_EQ(AesGcmSecretProtector(otherFolder.filePath(QStringLiteral("secret_key"))).unprotect(stored),
              QStringLiteral("pässword"));
}

TEST_F(SecretProtectorTest, AKeyFileLeftShortByACrashIsReplacedWithANewKey) {
    // An older version created the file, then wrote the key: a crash in
    // between left it empty (or, on some file systems, short).
    for (const QByteArray &contents : {QByteArray(), QByteArray("short")}) {
        QTemporaryDir caseFolder;
        const QString path = caseFolder.filePath(QStringLiteral("keys/secret_key"));
        writeFile(path, contents, std::chrono::hours(1));
        AesGcmSecretProtector protector(path);
        EXPECT_EQ(protector.unprotect(QStringLiteral("aesgcm1:") + QString(64, u'A')), std::nullopt);
        EXPECT_EQ(fileContents(path), contents) << "reading alone leaves it";

        const QString stored = protector.protect(QStringLiteral("pässword"));
        EXPECT_EQ(protector.unprotect(stored), QStringLiteral("pässword")) << contents.size() << " bytes";
        EXPECT_EQ(fileContents(path).size(), 32);
        EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(AesGcmSecretProtector(path).unprotect(stored), QStringLiteral("pässword"));
        EXPECT_EQ(QDir(caseFolder.filePath(QStringLiteral("keys"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("secret_key")});
    }
}

TEST_F(SecretProtectorTest, AnEmptyKeyFileAnOlderVersionIsWritingGetsItsKey) {
    // The older version created the file a moment ago and writes its key into
    // it now: that key is the one, not a new one in its place.
    const QByteArray key = QByteArray::fromHex("1f1e1d1c1b1a191817161514131211100f0e0d0c0b0a09080706050403020100");
    QDir().mkpath(QFileInfo(keyFile()).path());
    QFile writer(keyFile());
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    // It writes while the protector starts: before the protector reads the
    // file, or while it waits for the write to end.
    std::thread olderVersion([&] {
        writer.write(key);
        writer.flush();
    });
    const QString stored = AesGcmSecretProtector(keyFile()).protect(QStringLiteral("pässword"));
    olderVersion.join();
    writer.close();
    EXPECT_EQ(fileContents(keyFile()), key);
    QTemporaryDir otherFolder;
    writeFile(otherFolder.filePath(QStringLiteral("secret_key")), key);
    EXPECT_EQ(AesGcmSecretProtector(otherFolder.filePath(QStringLiteral("secret_key"))).unprotect(stored),
              QStringLiteral("pässword"));
}

TEST_F(SecretProtectorTest, AKeyFileLongerThanAKeyRefusesToProtectAndIsLeftAsItIs) {
    // It may hold the key and more: replacing it could lose every value.
    const QByteArray contents(33, 'k');
    writeFile(keyFile(), contents, std::chrono::hours(1));
    AesGcmSecretProtector protector(keyFile());
    try {
        protector.protect(QStringLiteral("x"));
        ADD_FAILURE() << "protected under a damaged key file";
    } catch (const std::exception &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("key file %1 is damaged").arg(keyFile()));
    }
    EXPECT_EQ(fileContents(keyFile()), contents);
}

namespace {
// A secret service entry of this test's own, removed at the end.
class SecretServiceTest : public SecretProtectorTest {
protected:
    void TearDown() override {
        KeychainEntry(service, QStringLiteral("secret_key")).remove();
        KeychainEntry(service, QStringLiteral("earlier_secret_keys")).remove();
    }

    // Whether a secret service answers and stores entries in this session.
    bool secretServiceRuns() const {
        const KeychainEntry probe(service, QStringLiteral("probe"), std::chrono::seconds(3));
        const bool stores = probe.write("x");
        if (stores) probe.remove();
        return stores;
    }
    QByteArray keyInTheService() const { return KeychainEntry(service, QStringLiteral("secret_key")).read().data; }
    QByteArray keyInTheFile() const {
        QFile file(keyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString service = QStringLiteral("Trellune test %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
};
} // namespace

TEST_F(SecretServiceTest, AKeyInTheFileMovesIntoTheSecretServiceAndEarlierValuesStayReadable) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    const QString stored = AesGcmSecretProtector(keyFile()).protect(QStringLiteral("pässword"));
    const QByteArray fileKey = keyInTheFile();
    ASSERT_EQ(fileKey.size(), 32);

    AesGcmSecretProtector protector(keyFile(), service);
    EXPECT_EQ(protector.unprotect(stored), QStringLiteral("pässword"));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(keyInTheService(), fileKey);

    // Later runs find the key in the service alone.
    AesGcmSecretProtector later(keyFile(), service);
    EXPECT_EQ(later.unprotect(stored), QStringLiteral("pässword"));
    EXPECT_EQ(later.unprotect(later.protect(QStringLiteral("new"))), QStringLiteral("new"));
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(SecretServiceTest, AKeyFileLeftEmptyByACrashIsNotMovedIntoTheSecretService) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    writeFile(keyFile(), QByteArray(), std::chrono::hours(1));
    AesGcmSecretProtector protector(keyFile(), service);
    const QString stored = protector.protect(QStringLiteral("pässword"));
    EXPECT_EQ(keyInTheService().size(), 32);
    EXPECT_EQ(AesGcmSecretProtector(keyFile(), service).unprotect(stored), QStringLiteral("pässword"));
}

TEST_F(SecretServiceTest, ANewKeyIsKeptInTheSecretServiceAndNeverInAFile) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    const QString stored = AesGcmSecretProtector(keyFile(), service).protect(QStringLiteral("pässword"));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(keyInTheService().size(), 32);
    EXPECT_EQ(AesGcmSecretProtector(keyFile(), service).unprotect(stored), QStringLiteral("pässword"));
}

namespace {
// The session's secret service, stopped (as one waiting for an unlock
// prompt that nobody answers) until the end of the scope.
class StoppedSecretService {
public:
    StoppedSecretService() {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (pid.isValid() && ::kill(pid_t(pid.value()), SIGSTOP) == 0) _pid = pid_t(pid.value());
    }
    ~StoppedSecretService() {
        if (_pid > 0) ::kill(_pid, SIGCONT);
    }
    StoppedSecretService(const StoppedSecretService &) = delete;
    StoppedSecretService &operator=(const StoppedSecretService &) = delete;
    bool stopped() const { return _pid > 0; }

private:
    pid_t _pid = 0;
};
} // namespace

TEST_F(SecretServiceTest, AServiceThatDoesNotAnswerInTimeGetsNoSecondKeyAndItsKeyReadsOnceItAnswers) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    // An earlier run kept the key in the service and a password under it.
    const QString stored = AesGcmSecretProtector(keyFile(), service).protect(QStringLiteral("pässword"));
    const QByteArray serviceKey = keyInTheService();
    ASSERT_EQ(serviceKey.size(), 32);
    {
        const StoppedSecretService stopped;
        ASSERT_TRUE(stopped.stopped());
        // Reading first or protecting first: neither starts a key of its own.
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(readFirst ? "reading first" : "protecting first");
            AesGcmSecretProtector protector(keyFile(), service, std::chrono::milliseconds(300));
            if (readFirst) EXPECT_EQ(protector.unprotect(stored), std::nullopt);
            EXPECT_THROW(protector.protect(QStringLiteral("new")), DatabaseException);
            // The rest of the run does not wait for the service again.
            EXPECT_EQ(protector.unprotect(stored), std::nullopt);
            EXPECT_FALSE(QFile::exists(keyFile())) << "a second key in the file";
        }
    }
    // The next run, the service answers: its key, never replaced, reads the password.
    AesGcmSecretProtector later(keyFile(), service);
    EXPECT_EQ(later.unprotect(stored), QStringLiteral("pässword"));
    EXPECT_EQ(keyInTheService(), serviceKey);
}

TEST_F(SecretServiceTest, AKeyFileBesideAnotherKeyInTheServiceLosesNoPassword) {
    if (!secretServiceRuns()) GTEST_SKIP() << "no secret service in this session";
    // The service keeps a key and a password under it; a run that did not
    // reach it (an older version, when the service was slow) kept a key in
    // the file and another password under that one.
    const QString underService = AesGcmSecretProtector(keyFile(), service).protect(QStringLiteral("service pässword"));
    const QByteArray serviceKey = keyInTheService();
    QTemporaryDir otherFolder;
    const QString otherFile = otherFolder.filePath(QStringLiteral("secret_key"));
    const QString underFile = AesGcmSecretProtector(otherFile).protect(QStringLiteral("file pässword"));
    writeFile(keyFile(), fileContents(otherFile), std::chrono::hours(1));

    AesGcmSecretProtector protector(keyFile(), service);
    EXPECT_EQ(protector.unprotect(underService), QStringLiteral("service pässword"));
    EXPECT_EQ(protector.unprotect(underFile), QStringLiteral("file pässword"));
    EXPECT_EQ(keyInTheService(), serviceKey) << "the service's key was replaced";
    EXPECT_FALSE(QFile::exists(keyFile())) << "the file's key is kept in the service now";

    // A value under the file's key moves to the service's key; the others stay.
    const std::optional<QString> moved = protector.reprotected(underFile);
    ASSERT_TRUE(moved);
    EXPECT_EQ(protector.reprotected(underService), std::nullopt);
    EXPECT_EQ(protector.reprotected(*moved), std::nullopt);
    const QString added = protector.protect(QStringLiteral("new"));
    QTemporaryDir serviceKeyFolder;
    const QString serviceKeyFile = serviceKeyFolder.filePath(QStringLiteral("secret_key"));
    writeFile(serviceKeyFile, serviceKey);
    AesGcmSecretProtector serviceKeyOnly(serviceKeyFile);
    EXPECT_EQ(serviceKeyOnly.unprotect(*moved), QStringLiteral("file pässword"));
    EXPECT_EQ(serviceKeyOnly.unprotect(added), QStringLiteral("new"));

    // Later runs read every value without the file.
    AesGcmSecretProtector later(keyFile(), service);
    EXPECT_EQ(later.unprotect(underService), QStringLiteral("service pässword"));
    EXPECT_EQ(later.unprotect(underFile), QStringLiteral("file pässword"));
    EXPECT_EQ(later.unprotect(*moved), QStringLiteral("file pässword"));
    EXPECT_EQ(keyInTheService(), serviceKey);
}

TEST_F(SecretServiceTest, WithoutASecretServiceTheKeyIsKeptInTheUserOnlyFile) {
    // This process's session bus is gone: no secret service can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/trellune-test-bus");
    if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "this process reached a session bus before";
    AesGcmSecretProtector protector(keyFile(), service);
    const QString stored = protector.protect(QStringLiteral("pässword"));
    EXPECT_EQ(keyInTheFile().size(), 32);
    EXPECT_EQ(QFile::permissions(keyFile()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(AesGcmSecretProtector(keyFile(), service).unprotect(stored), QStringLiteral("pässword"));
}

namespace {
// The folder of the helper processes' rounds; set only in the helpers.
constexpr char kRaceFolderVariable[] = "TRELLUNE_KEY_RACE_FOLDER";
constexpr int kRaceRounds = 150;
const QString kRaceSecret = QStringLiteral("pässword");

QString raceKeyFile(const QString &folder, int round) {
    return QStringLiteral("%1/%2/keys/secret_key").arg(folder).arg(round);
}

qint64 monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Returns when the monotonic clock, the same in every process, reaches `at`:
// asleep until shortly before, then spinning, so that two processes waiting
// for the same moment start within microseconds of each other.
void waitUntil(qint64 at) {
    const qint64 wake = at - 300'000;
    if (wake > monotonicNanoseconds()) {
        const timespec until{time_t(wake / 1'000'000'000), long(wake % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
    while (monotonicNanoseconds() < at) {
    }
}

// The next answer line ("race …") of a helper process, or an empty one when
// none comes in time.
QByteArray nextRaceLine(QProcess &helper, const QDeadlineTimer &deadline) {
    for (;;) {
        while (!helper.canReadLine())
            if (deadline.hasExpired() || !helper.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return {};
        const QByteArray line = helper.readLine().trimmed();
        if (line.startsWith("race ")) return line.mid(5);
    }
}
} // namespace

// Not a test of its own: the helper process that
// TwoProcessesCreatingTheKeyAtOnceAgreeOnOneAndNeitherFails starts twice.
// For each line "ROUND AT" on its standard input it waits for the monotonic
// clock to reach AT, protects a secret with a protector of its own on the
// fresh folder ROUND (so creating its key) and answers "race ok VALUE" or
// "race error MESSAGE".
TEST(SecretProtectorKeyRacer, CreatesTheKeyOfEachRound) {
    const QString folder = qEnvironmentVariable(kRaceFolderVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "a helper process of the key file race test only";
    std::cout << "race ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        int round = 0;
        qint64 at = 0;
        std::istringstream(line) >> round >> at;
        waitUntil(at);
        std::string answer;
        try {
            answer = "ok " + AesGcmSecretProtector(raceKeyFile(folder, round)).protect(kRaceSecret).toStdString();
        } catch (const std::exception &error) {
            answer = std::string("error ") + error.what();
        }
        std::cout << "race " << answer << std::endl;
    }
}

TEST_F(SecretProtectorTest, TwoProcessesCreatingTheKeyAtOnceAgreeOnOneAndNeitherFails) {
    // Two processes of this binary start on a fresh folder at the same moment,
    // round after round: the app and the probe, or two instances, on a new
    // profile. (The key file created before it was written failed a few
    // rounds in a hundred.)
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRaceFolderVariable), folder.path());
    std::array<QProcess, 2> helpers;
    for (QProcess &helper : helpers) {
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SecretProtectorKeyRacer.*")});
    }
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    for (QProcess &helper : helpers)
        ASSERT_EQ(nextRaceLine(helper, deadline), "ready");

    QStringList failures;
    for (int round = 0; round < kRaceRounds; ++round) {
        // Every third round, a key file left empty by a crash of an older
        // version is there: both find it, and it is replaced once.
        if (round % 3 == 2) writeFile(raceKeyFile(folder.path(), round), QByteArray(), std::chrono::hours(1));
        // Both get the same moment, a little ahead, whatever the order of the writes.
        const QByteArray start =
            QByteArray::number(round) + ' ' + QByteArray::number(monotonicNanoseconds() + 2'000'000) + '\n';
        for (QProcess &helper : helpers) {
            helper.write(start);
            helper.waitForBytesWritten(1000);
        }
        QStringList values;
        for (QProcess &helper : helpers) {
            const QByteArray answer = nextRaceLine(helper, deadline);
            if (answer.startsWith("ok "))
                values << QString::fromUtf8(answer.mid(3));
            else
                failures << QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(answer));
        }
        if (values.size() != 2) continue;
        // One key for both, and it is the one on disk.
        AesGcmSecretProtector reader(raceKeyFile(folder.path(), round));
        for (const QString &value : values)
            if (reader.unprotect(value) != kRaceSecret)
                failures << QStringLiteral("round %1: a value under another key than the file's").arg(round);
        // Nothing left beside the key.
        const QStringList left = QDir(QFileInfo(raceKeyFile(folder.path(), round)).path())
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (left != QStringList{QStringLiteral("secret_key")})
            failures << QStringLiteral("round %1: the folder holds %2").arg(round).arg(left.join(u", "));
    }
    for (QProcess &helper : helpers) {
        helper.closeWriteChannel();
        EXPECT_TRUE(helper.waitForFinished(10000));
        EXPECT_EQ(helper.exitCode(), 0);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures in " << kRaceRounds
                                    << " rounds, the first: " << failures.mid(0, 5).join(u"; ").toStdString();
}
