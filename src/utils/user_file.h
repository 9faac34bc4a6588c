#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Files written for the user, such as exports. They may hold keys, so only
// the user may read them; they are written through QSaveFile, so a failed
// or interrupted write leaves whatever was at the path before in place.
class UserFile {
public:
    UserFile() = delete;

    // Writes `bytes` to `path`. Throws std::runtime_error with the path and
    // the reason when the file cannot be written.
    static void write(const QString &path, const QByteArray &bytes);
    // Writes what `produce` puts into the file, then puts the file in place.
    // `produce` checks what each write returns; when it throws, nothing at
    // `path` changes and the error escapes.
    static void write(const QString &path, const std::function<void(QIODevice &file)> &produce);
};
