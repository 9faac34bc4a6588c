/*
 * Keeps typed values in an INI file through one lazily opened QSettings object, and holds the
 * single store that the preferences share. A getter first checks that the file could be parsed,
 * then converts what it finds or throws. A setter changes the value in memory and calls `flush`,
 * which writes the file and turns a bad status into an exception. Values set in this process keep
 * their type, while values loaded from the file arrive as text, so the getters accept both forms.
 */
#include "preferences/preference_store.h"

#include "preferences/preference_store_exception.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
// A function-local static is built at the first call, so the store can be used during the
// initialisation of other statics. `instance` and `open` both work on this one pointer.
std::unique_ptr<PreferenceStore> &currentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Expects a failed status: anything but an access error is described as a format error, even
// NoError.
QString statusText(QSettings::Status status) {
    return status == QSettings::AccessError ? QStringLiteral("access error") : QStringLiteral("format error");
}
} // namespace

PreferenceStore::PreferenceStore(const QString &filePath) : _filePath(filePath) {}

// Defined here because the header only forward-declares QSettings, and destroying the unique_ptr
// needs the complete type.
PreferenceStore::~PreferenceStore() = default;

PreferenceStore &PreferenceStore::instance() {
    auto &store = currentStore();
    if (!store) store = std::make_unique<PreferenceStore>(defaultFilePath());
    return *store;
}

// The previous store is destroyed here, so a reference obtained earlier from `instance` must not
// be used afterwards.
void PreferenceStore::open(const QString &filePath) { currentStore() = std::make_unique<PreferenceStore>(filePath); }

QString PreferenceStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.ini"));
}

QSettings &PreferenceStore::settings() const {
    // Also runs again after `flush` has dropped the object following an error.
    if (!_settings) _settings = std::make_unique<QSettings>(_filePath, QSettings::IniFormat);
    return *_settings;
}

void PreferenceStore::checkReadable() const {
    if (settings().status() == QSettings::FormatError) {
        throw PreferenceStoreException("Cannot read preferences file " + _filePath.toStdString() + ": format error");
    }
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const {
    checkReadable();
    const QVariant value = settings().value(key);
    if (!value.isValid()) return std::nullopt;
    // A value set in this process is still a Bool. After a reload it is text, and just the exact
    // words "true" and "false" pass: "1" or "True" throws.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
    }
    throw PreferenceStoreException("Preference " + key.toStdString() + " does not hold a boolean");
}

std::optional<int64_t> PreferenceStore::getInt(const QString &key) const {
    checkReadable();
    const QVariant value = settings().value(key);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    int64_t result = 0;
    // `ok` stays false for other types and for text that is not a whole decimal number, so "42"
    // gives 42 while "4x" throws.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: result = value.toLongLong(&ok); break;
    case QMetaType::QString: result = value.toString().toLongLong(&ok); break;
    default: break;
    }
    if (!ok) throw PreferenceStoreException("Preference " + key.toStdString() + " does not hold an integer");
    return result;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const {
    checkReadable();
    const QVariant value = settings().value(key);
    if (!value.isValid()) return std::nullopt;
    // QSettings reads an unquoted comma in an INI value as a separator and returns a string list,
    // so such a hand-edited entry throws here.
    if (value.typeId() != QMetaType::QString) {
        throw PreferenceStoreException("Preference " + key.toStdString() + " does not hold a string");
    }
    return value.toString();
}

void PreferenceStore::setBool(const QString &key, bool value) {
    settings().setValue(key, value);
    flush();
}

void PreferenceStore::setInt(const QString &key, int64_t value) {
    // int64_t is `long` on some platforms, for which QVariant has no exact constructor; the cast
    // also yields the LongLong type that `getInt` accepts.
    settings().setValue(key, static_cast<qlonglong>(value));
    flush();
}

void PreferenceStore::setString(const QString &key, const QString &value) {
    settings().setValue(key, value);
    flush();
}

void PreferenceStore::remove(const QString &key) {
    settings().remove(key);
    flush();
}

void PreferenceStore::flush() {
    settings().sync();
    // Copied now because the message below still needs it after the object is gone.
    const QSettings::Status status = settings().status();
    if (status != QSettings::NoError) {
        // QSettings keeps reporting its first error; the next use opens a new object so
        // that a later write can succeed.
        _settings.reset();
        throw PreferenceStoreException("Cannot write preferences file " + _filePath.toStdString() + ": " +
                                       statusText(status).toStdString());
    }
}
