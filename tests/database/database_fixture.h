#pragma once

#include "database/database.h"
#include "support/test_support.h"
#include "utils/dialog_presenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

// A radio key usable as a database name.
inline QString radioKey(char digit = 'a') { return QString(64, QLatin1Char(digit)); }

// Answers confirmations as scripted (false when the script is used up) and records the questions.
class ScriptedDialogPresenter : public DialogPresenter {
public:
    std::deque<bool> answers;
    struct Question {
        QString message, title, confirmButtonText, cancelButtonText;
    };
    std::vector<Question> questions;

    QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                        QString cancelButtonText) override {
        questions.push_back({message, title, confirmButtonText, cancelButtonText});
        bool answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};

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
