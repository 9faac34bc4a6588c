// The application's answer to a stored file that fails to upgrade: it asks
// the user in a dialog, and only a yes resets the file.
#include "database/database.h"
#include "database/sql_session.h"
#include "navigation/dialog_presenter.h"
#include "navigation/dialog_util.h"
#include "support/test_support.h"
#include "ui/app_start_up_steps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <vector>

using testing_support::await;

namespace {
// Answers confirmations as scripted and records the questions.
class ScriptedPresenter : public DialogPresenter {
public:
    std::deque<bool> answers;
    struct Question {
        QString message, title, confirmButtonText, cancelButtonText;
    };
    std::vector<Question> questions;

    QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                        QString cancelButtonText) override {
        questions.push_back({message, title, confirmButtonText, cancelButtonText});
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        co_return answer;
    }
};

class DatabaseResetQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        Database::setDocumentsDirectoryOverride(_folder.path());
        DialogUtil::setPresenter(&presenter);
    }
    void TearDown() override {
        DialogUtil::setPresenter(nullptr);
        Database::setUpgradeResetQuestion(nullptr);
        Database::setDocumentsDirectoryOverride({});
    }

    // A file stamped with an old version but without its tables: the
    // upgrade's first step fails on it.
    void storeBrokenOldFile(const QString &name) {
        auto session =
            SqlSession::open(QDir(_folder.path()).filePath(Database::fileName(name)), std::chrono::seconds(5));
        session->setUserVersion(8);
    }

    ScriptedPresenter presenter;

private:
    QTemporaryDir _folder;
};
} // namespace

TEST_F(DatabaseResetQuestionTest, AFailedUpgradeAsksTheUserAndOnlyAYesResetsTheFile) {
    const QString name(64, QLatin1Char('c'));
    storeBrokenOldFile(name);
    AppStartUpSteps().bindToolkit();
    presenter.answers = {false, true};

    {
        Database declined(name);
        EXPECT_THROW(await(declined.waitUntilReady()), DatabaseUpgradeException);
        await(declined.close());
    }
    {
        Database reset(name);
        await(reset.waitUntilReady());
        EXPECT_TRUE(reset.isReady());
        await(reset.close());
    }

    ASSERT_EQ(presenter.questions.size(), 2u);
    for (const auto &question : presenter.questions) {
        EXPECT_EQ(question.message,
                  QStringLiteral("The local database upgrade failed and needs to be reset. Unfortunately you "
                                 "will lose all message history."));
        EXPECT_EQ(question.title, QStringLiteral("Database Error"));
        EXPECT_EQ(question.confirmButtonText, QStringLiteral("Confirm"));
        EXPECT_EQ(question.cancelButtonText, QStringLiteral("Dismiss"));
    }
    // Once reset, the file opens without a question.
    Database again(name);
    await(again.waitUntilReady());
    await(again.close());
    EXPECT_EQ(presenter.questions.size(), 2u);
}
