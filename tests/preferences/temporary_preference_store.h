#pragma once

#include "preferences/preference_store.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Points the application's preference store at a fresh file in a temporary
// folder for the duration of a test.
class TemporaryPreferenceStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        PreferenceStore::open(filePath());
    }

    QString filePath() const { return _dir.filePath(QStringLiteral("settings.ini")); }
    QString pathInTemporaryFolder(const QString &name) const { return _dir.filePath(name); }

    // The raw value under `key` as a separate reader of the file sees it.
    QVariant rawValue(const QString &key) const { return QSettings(filePath(), QSettings::IniFormat).value(key); }
    void setRawValue(const QString &key, const QVariant &value) {
        {
            QSettings settings(filePath(), QSettings::IniFormat);
            settings.setValue(key, value);
        }
        PreferenceStore::open(filePath());
    }

private:
    QTemporaryDir _dir;
};
