#pragma once

#include "database/database.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A radio key usable as a database name.
inline QString radioKey(char digit = 'a') { return QString(64, QLatin1Char(digit)); }

// A temporary documents folder for the database files, and databases that
// are closed when the test ends.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        Database::setDocumentsDirectoryOverride(_folder.path());
    }

    void TearDown() override {
        for (auto &database : _databases)
            testing_support::await(database->close());
        _databases.clear();
        Database::setDocumentsDirectoryOverride({});
    }

    // A database object (not yet waited for); closed at the end of the test.
    Database *createDatabase(const QString &name = radioKey()) {
        _databases.push_back(std::make_unique<Database>(name));
        return _databases.back().get();
    }

    // A database that is open and current.
    Database *openDatabase(const QString &name = radioKey()) {
        Database *database = createDatabase(name);
        testing_support::await(database->waitUntilReady());
        return database;
    }

    QString folder() const { return _folder.path(); }
    QString filePath(const QString &name = radioKey()) const { return _folder.filePath(Database::fileName(name)); }

private:
    QTemporaryDir _folder;
    std::vector<std::unique_ptr<Database>> _databases;
};
