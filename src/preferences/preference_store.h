#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// The key-value store behind every preference: booleans, integers and strings
// under text keys, kept in one settings file. Every write is flushed to the
// file before it returns; a failed flush throws PreferenceStoreException.
class PreferenceStore {
public:
    explicit PreferenceStore(const QString &filePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    // The application's store; opens the default file on first use.
    static PreferenceStore &instance();
    // Replaces the application's store with one over `filePath` (tests, or a
    // fresh start on the same file).
    static void open(const QString &filePath);
    // The file used when nothing else was opened: "settings.ini" in the
    // application's configuration folder.
    static QString defaultFilePath();

    QString filePath() const { return _filePath; }

    // Absent keys read as none; a value of another type throws PreferenceStoreException.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<int64_t> getInt(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, int64_t value);
    void setString(const QString &key, const QString &value);
    void remove(const QString &key);

private:
    QSettings &settings() const;
    void checkReadable() const;
    void flush();

    QString _filePath;
    mutable std::unique_ptr<QSettings> _settings; // opened on first use
};
