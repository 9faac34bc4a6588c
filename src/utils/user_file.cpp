#include "utils/user_file.h"

#include <QSaveFile>

#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString &path, const QString &reason) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}
} // namespace

void UserFile::write(const QString &path, const QByteArray &bytes) {
    write(path, [&bytes, &path](QIODevice &file) {
        if (file.write(bytes) != bytes.size()) fail(path, file.errorString());
    });
}

void UserFile::write(const QString &path, const std::function<void(QIODevice &file)> &produce) {
    constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    // The new file takes the permissions of the one it replaces; it is
    // narrowed before anything is written to it. Unbuffered, so that each
    // write reports what reached the file (a full disk cuts it short).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(userOnly))
        fail(path, file.errorString());
    produce(file);
    if (!file.commit()) fail(path, file.errorString());
}
