/*
 * Checks how typed preferences behave against the real settings file: what survives a reopen, what
 * a read does with text of the wrong type, and what a failed write does. Each test builds
 * preference objects on a key, awaits their asynchronous calls, and points the shared store at
 * another path with PreferenceStore::open. The preference objects are not rebuilt after an open;
 * their next read or write goes to the newly opened file.
 */
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/preference_store_exception.h"
#include "preferences/string_preference.h"
#include "temporary_preference_store.h"

#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>

using testing_support::await;

using PreferenceStoreTest = TemporaryPreferenceStore;

TEST_F(PreferenceStoreTest, ValuesSurviveAReopenOfTheFile) {
    BoolPreference flag(QStringLiteral("flag"), false);
    IntPreference number(QStringLiteral("number"), 0);
    StringPreference text(QStringLiteral("text"), std::nullopt);
    await(flag.set(true));
    // Needs more than 32 bits (the lowest 32-bit value is -2147483648), so a narrowing step on the
    // way to disk or back would show.
    await(number.set(-9000000000));
    await(text.set(QStringLiteral("a, \"quoted\" \u00e9 text")));

    // A copy of the file read by a new store sees exactly what reached the disk.
    const QString copy = pathInTemporaryFolder(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(filePath(), copy));
    PreferenceStore::open(copy);
    EXPECT_TRUE(await(flag.get()));
    EXPECT_EQ(await(number.get()), -9000000000);
    EXPECT_EQ(await(text.get()), QStringLiteral("a, \"quoted\" \u00e9 text"));
}

TEST_F(PreferenceStoreTest, EmptyTextIsStoredAsAValue) {
    StringPreference text(QStringLiteral("text"), QStringLiteral("default"));
    // A null QString compares equal to an empty one, so the read after the reopen must give empty
    // text and not "default".
    await(text.set(QString()));
    PreferenceStore::open(filePath());
    EXPECT_EQ(await(text.get()), QString());
}

TEST_F(PreferenceStoreTest, ValueOfAnotherTypeFailsTheRead) {
    // setRawValue reopens the store after writing, so the reads below see this text and not an
    // earlier cached state.
    setRawValue(QStringLiteral("flag"), QStringLiteral("maybe"));
    setRawValue(QStringLiteral("number"), QStringLiteral("12x"));
    EXPECT_THROW(await(BoolPreference(QStringLiteral("flag"), false).get()), PreferenceStoreException);
    EXPECT_THROW(await(IntPreference(QStringLiteral("number"), 0).get()), PreferenceStoreException);
}

TEST_F(PreferenceStoreTest, FailedWriteThrowsAndAnnouncesNothing) {
    // A file whose folder cannot exist: its parent is a regular file.
    QFile blocker(pathInTemporaryFolder(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PreferenceStore::open(blocker.fileName() + QStringLiteral("/settings.ini"));

    BoolPreference flag(QStringLiteral("flag"), false);
    StringPreference text(QStringLiteral("text"), std::nullopt);
    QSignalSpy flagChanges(&flag, &BoolPreference::changed);
    QSignalSpy textChanges(&text, &StringPreference::changed);
    EXPECT_THROW(await(flag.set(true)), PreferenceStoreException);
    EXPECT_THROW(await(text.set(QStringLiteral("x"))), PreferenceStoreException);
    // A listener must not hear of a value that never reached the file, so the count stays at zero
    // although set was called.
    EXPECT_EQ(flagChanges.count(), 0);
    EXPECT_EQ(textChanges.count(), 0);
}

TEST_F(PreferenceStoreTest, WriteSucceedsAgainOnceTheFileIsWritable) {
    QFile blocker(pathInTemporaryFolder(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PreferenceStore::open(blocker.fileName() + QStringLiteral("/settings.ini"));
    BoolPreference flag(QStringLiteral("flag"), false);
    EXPECT_THROW(await(flag.set(true)), PreferenceStoreException);
    // With the regular file gone, its path can become a folder. The store is not reopened, so the
    // earlier failure must not stick to it.
    ASSERT_TRUE(blocker.remove());
    await(flag.set(true));
    EXPECT_TRUE(await(flag.get()));
}
