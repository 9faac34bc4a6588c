#include "utils/user_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <stdexcept>

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther;

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Files larger than `bytes` cannot be written by this process while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

// A file written for the user replaces what was there only once it is whole,
// and only the user may read it.
TEST(UserFile, ReplacesAFileOnlyWhenWhollyWrittenAndForTheUserOnly) {
    struct Case {
        const char *name;
        // What is at the path before; none for no file.
        const char *before;
        QFileDevice::Permissions beforePermissions;
        std::function<void(const QString &path)> write;
        // What is at the path after.
        QByteArray after;
        bool throws;
    };
    const QByteArray large(64 * 1024, 'x');
    const Case cases[] = {
        {"newFile", nullptr, {}, [](const QString &path) { UserFile::write(path, QByteArray("new")); }, "new", false},
        {"replacesAReadableFile", "old", kUserOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup,
         [](const QString &path) { UserFile::write(path, QByteArray("new")); }, "new", false},
        {"streamed", "old", kUserOnly,
         [](const QString &path) {
             UserFile::write(path, [](QIODevice &file) {
                 file.write("part one, ");
                 file.write("part two");
             });
         },
         "part one, part two", false},
        {"producerFailsHalfWay", "old", kUserOnly,
         [](const QString &path) {
             UserFile::write(path, [](QIODevice &file) {
                 file.write("half");
                 throw std::runtime_error("interrupted");
             });
         },
         "old", true},
        {"diskFullHalfWay", "old", kUserOnly,
         [&large](const QString &path) {
             const FileSizeLimit limit(1024);
             UserFile::write(path, large);
         },
         "old", true},
    };
    for (const Case &c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("export.json"));
        if (c.before) {
            QFile existing(path);
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write(c.before);
            existing.close();
            ASSERT_TRUE(existing.setPermissions(c.beforePermissions));
        }
        bool threw = false;
        try {
            c.write(path);
        } catch (const std::exception &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.name;
        EXPECT_EQ(contentOf(path), c.after) << c.name;
        if (!c.throws) {
            EXPECT_EQ(QFileInfo(path).permissions() & kOthersAndGroup, QFileDevice::Permissions()) << c.name;
        }
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.json")}) << c.name;
    }
}

TEST(UserFile, AFolderThatCannotBeWrittenToFailsWithThePath) {
    const QString path = QStringLiteral("/nonexistent-folder/export.json");
    try {
        UserFile::write(path, QByteArray("x"));
        FAIL() << "wrote into a missing folder";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(path)) << error.what();
    }
}

} // namespace
