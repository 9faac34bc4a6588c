/*
 * Checks how DatabaseManager switches between databases named after a radio's key. A switch closes
 * the old database, opens the file of the new name in the temporary folder and announces the new
 * object through a signal the fixture spies on. Switches requested together run one after another,
 * and a refused name leaves both the current database and the announcements as they were.
 */
#include "manager/database_manager.h"

#include "database/database_test_seam.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;

namespace {
// Builds a name of the accepted form: 64 characters, with hex letters in lower case. key('A') is
// refused for its case alone.
QString key(char digit) { return QString(64, QLatin1Char(digit)); }
} // namespace

class DatabaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Database::setDocumentsDirectoryOverride(folder.path());
    }
    void TearDown() override {
        // Closes the open database while the folder still exists.
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    QTemporaryDir folder;
    QSignalSpy changes{DatabaseManager::databaseChangedStream(), &DatabaseManager::databaseChanged};
};

TEST_F(DatabaseManagerTest, FirstSwitchOpensAndAnnouncesOnce) {
    EXPECT_EQ(DatabaseManager::currentDatabase(), nullptr);
    await(DatabaseManager::setCurrentDatabase(key('a')));
    ASSERT_NE(DatabaseManager::currentDatabase(), nullptr);
    EXPECT_EQ(DatabaseManager::currentDatabase()->name(), key('a'));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<std::shared_ptr<Database>>(), DatabaseManager::currentDatabase());
    // Opening has to be finished before the test can count on the file being there.
    await(DatabaseManager::currentDatabase()->waitUntilReady());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("trellune_") + key('a') + QStringLiteral(".sqlite"))));
}

TEST_F(DatabaseManagerTest, SameNameTwiceChangesNothing) {
    await(DatabaseManager::setCurrentDatabase(key('a')));
    const auto first = DatabaseManager::currentDatabase();
    await(DatabaseManager::setCurrentDatabase(key('a')));
    EXPECT_EQ(DatabaseManager::currentDatabase(), first);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DatabaseManagerTest, SwitchingBackReopensTheFileWithItsData) {
    await(DatabaseManager::setCurrentDatabase(key('a')));
    // Held so that the closed object stays alive: the query below then fails with an exception,
    // and the reopened database cannot share its address.
    const auto a = DatabaseManager::currentDatabase();
    await(DatabaseTestSeam::customStatement(*a, QStringLiteral("INSERT INTO quick_messages (text) VALUES ('mine')")));
    await(DatabaseManager::setCurrentDatabase(key('b')));
    EXPECT_THROW(await(DatabaseTestSeam::customSelect(*a, QStringLiteral("SELECT 1"))), DatabaseException)
        << "the old database is closed";
    await(DatabaseManager::setCurrentDatabase(key('a')));
    const auto again = DatabaseManager::currentDatabase();
    EXPECT_NE(again, a);
    EXPECT_EQ(await(DatabaseTestSeam::customSelect(*again, QStringLiteral("SELECT text FROM quick_messages")))
                  .value(0, QStringLiteral("text")),
              SqlValue(QStringLiteral("mine")));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(DatabaseManagerTest, SwitchesAskedTogetherRunInOrder) {
    // All three tasks are started before the first is awaited. The middle announcement carries b,
    // so a request that is soon overtaken is still carried out and not skipped.
    auto first = DatabaseManager::setCurrentDatabase(key('a'));
    auto second = DatabaseManager::setCurrentDatabase(key('b'));
    auto third = DatabaseManager::setCurrentDatabase(key('c'));
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    EXPECT_EQ(DatabaseManager::currentDatabase()->name(), key('c'));
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes[1][0].value<std::shared_ptr<Database>>()->name(), key('b'));
}

TEST_F(DatabaseManagerTest, InvalidNameIsRefusedAndNothingChanges) {
    await(DatabaseManager::setCurrentDatabase(key('a')));
    // The name becomes part of a file name, so one with path separators has to be refused.
    EXPECT_THROW(await(DatabaseManager::setCurrentDatabase(QStringLiteral("../../etc/passwd"))), DatabaseException);
    EXPECT_THROW(await(DatabaseManager::setCurrentDatabase(key('A'))), DatabaseException);
    EXPECT_EQ(DatabaseManager::currentDatabase()->name(), key('a'));
    EXPECT_EQ(changes.count(), 1);
}
