/*
 * Drives the debug log screen's state against the static MemoryLogger and checks what it shows,
 * clears, saves, copies and measures. A test logs lines, spins the event loop until the screen has
 * caught up or gone idle, then compares its rows with the logger's own list or reads what the
 * recording presenter captured. Logger, clipboard, clock and time zone are static state shared
 * between tests, so the fixture sets them up before each one. Answers to a dialog must be queued
 * in the presenter before the action that asks for them.
 */
#include "preferences/temporary_preference_store.h"
#include "screens/debug_logs_screen/debug_logs_screen_state.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/memory_logger.h"
#include "utils/time_util.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

class DebugLogsTest : public TemporaryPreferenceStore {
protected:
    // Lines and clipboard text from an earlier test would otherwise show up here. The pinned clock
    // and the UTC zone make the suggested file name predictable: 31 January 2024, 23:59:59 gives
    // 20240131_235959.
    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        MemoryLogger::clear();
        QGuiApplication::clipboard()->clear();
        TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
        TimeUtil::setClockForTesting(
            [] { return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59), QTimeZone::utc()).toMSecsSinceEpoch(); });
    }
    // Undone in the reverse order of SetUp, with the base last. The empty function and nullopt
    // replace the test clock and zone, so that later tests in the process do not inherit them.
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        TimeUtil::setTimeZoneForTesting(std::nullopt);
        MemoryLogger::clear();
        TemporaryPreferenceStore::TearDown();
    }
    // The text of a line is the first value of its row; constFirst requires each row to have at
    // least one.
    static QStringList shownLines(const DebugLogsScreenState &screen) {
        QStringList lines;
        for (const auto &row : screen.lineModel().rows())
            lines << row.values.constFirst().toString();
        return lines;
    }
    // The screen has read every line logged so far.
    static bool caughtUp(const DebugLogsScreenState &screen) {
        // Whole lists are compared, so a missing, extra or misplaced line counts as not caught up,
        // even when the number of rows agrees.
        return shownLines(screen) == MemoryLogger::memoryLogs();
    }
    // A fatal assertion leaves only this helper: after a timeout the test is marked as failed, but
    // its body runs on.
    void waitIdle(const DebugLogsScreenState &screen) {
        ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }));
    }

    // As fixture members these outlive the screen, which is a local of each test body.
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};

// New lines are inserted at the end and the oldest removed at the top, the
// model never reset; past the logger's 1,000 lines the oldest go.
TEST_F(DebugLogsTest, FollowsTheLogWithInsertsAndRemovalsOnly) {
    DebugLogsScreenState screen({});
    EXPECT_TRUE(screen.isEmpty());
    // Attached while the model is still empty, so it checks the indexes and signals of every later
    // change; in fatal mode a breach aborts the run.
    QAbstractItemModelTester tester(screen.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(screen.lines(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(screen.lines(), &QAbstractItemModel::rowsRemoved);

    MemoryLogger::log(QStringLiteral("[Test] first"));
    MemoryLogger::log(QStringLiteral("[Test] second"));
    ASSERT_TRUE(runUntil([&] { return screen.lineModel().rowCount() == 2; }));
    // The logger puts a prefix ending in a bracket and a space before the text, so only the tail
    // is compared.
    EXPECT_TRUE(shownLines(screen)[0].endsWith(QStringLiteral("] [Test] first")));
    EXPECT_FALSE(screen.isEmpty());

    // With the two lines above this makes 1,001, one over the limit: "first" drops out, "second"
    // becomes the top row and the last line is number 998.
    for (int i = 0; i < 999; ++i)
        MemoryLogger::log(QStringLiteral("[Test] line %1").arg(i));
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    EXPECT_EQ(screen.lineModel().rowCount(), 1000);
    EXPECT_TRUE(shownLines(screen).constFirst().endsWith(QStringLiteral("[Test] second")));
    EXPECT_TRUE(shownLines(screen).constLast().endsWith(QStringLiteral("[Test] line 998")));
    // Without this the loop below would pass with no removal at all. Argument 1 of rowsRemoved is
    // the first removed row, and 0 means the top.
    ASSERT_FALSE(removals.isEmpty());
    for (const auto &removal : removals)
        EXPECT_EQ(removal.at(1).toInt(), 0);
    EXPECT_TRUE(resets.isEmpty());
}

// Confirmed while lines keep coming, only the later lines stay; declined,
// every line stays.
TEST_F(DebugLogsTest, ClearAsksAndKeepsOnlyLaterLines) {
    for (int i = 0; i < 5; ++i)
        MemoryLogger::log(QStringLiteral("[Test] before %1").arg(i));
    DebugLogsScreenState screen({});
    // There is no waiting here: lines logged earlier must be in the model as soon as the
    // constructor returns.
    EXPECT_EQ(screen.lineModel().rowCount(), 5);

    presenter.confirmAnswers = {false};
    screen.clearLogs();
    waitIdle(screen);
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Clear Log?"));
    EXPECT_EQ(presenter.confirmations[0].message,
              QStringLiteral("Are you sure you want to clear the debug logs? You will not be able to recover them."));
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    EXPECT_EQ(screen.lineModel().rowCount(), 5);

    // Counts the lines logged and numbers them too. It is declared before the timer whose handler
    // refers to it, so it outlives the timer.
    int later = 0;
    QTimer logging;
    QObject::connect(&logging, &QTimer::timeout,
                     [&later] { MemoryLogger::log(QStringLiteral("[Test] after %1").arg(later++)); });
    logging.start(1ms);
    // At least three "after" lines exist before the clear is asked for, so the clear has some of
    // them to remove as well as the "before" lines.
    ASSERT_TRUE(runUntil([&] { return later > 2; }));
    presenter.confirmAnswers = {true};
    screen.clearLogs();
    waitIdle(screen);
    const int atClear = later;
    // Shows that the screen still follows the log after the clear: with 5 lines at that point, it
    // waits for at least 8.
    ASSERT_TRUE(runUntil([&] { return later > atClear + 2 && caughtUp(screen); }));
    logging.stop();
    // The last lines may have been logged after the screen last read, so it has to catch up once
    // more now that none are added.
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    for (const QString &line : shownLines(screen))
        EXPECT_TRUE(line.contains(QStringLiteral("[Test] after"))) << line.toStdString();
    // The lines counted before the clear are gone, so fewer rows remain than were logged.
    EXPECT_LT(screen.lineModel().rowCount(), later);
}

// The file is named after the local time; it holds the lines joined with line
// feeds, in UTF-8 without a byte-order mark or a final line feed.
TEST_F(DebugLogsTest, SaveWritesTheLogAsItStands) {
    DebugLogsScreenState screen({});
    const QString empty = pathInTemporaryFolder(QStringLiteral("empty.txt"));
    presenter.saveFileAnswers = {empty};
    screen.saveLogs();
    waitIdle(screen);
    EXPECT_EQ(presenter.saveFileNames, QStringList{QStringLiteral("trellune_log_20240131_235959.txt")});
    QFile emptyFile(empty);
    // Opening for reading fails if there is no file, which tells an empty saved log from one never
    // written.
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(emptyFile.readAll().isEmpty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Log Saved!"));

    // The accented letter and the tick take more than one byte each in UTF-8, so another encoding
    // would fail the byte comparison below.
    MemoryLogger::log(QStringLiteral("[Test] Zoë ✓"));
    MemoryLogger::log(QStringLiteral("[Test] second"));
    const QString saved = pathInTemporaryFolder(QStringLiteral("saved.txt"));
    presenter.saveFileAnswers = {saved};
    screen.saveLogs();
    waitIdle(screen);
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(savedFile.readAll(), MemoryLogger::memoryLogs().join(QLatin1Char('\n')).toUtf8());
    // The mask keeps just the read bits of group and others; both must be off in the saved file.
    EXPECT_EQ(savedFile.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // Cancelled: nothing; a folder that is not there: the failure, titled.
    presenter.messageBars.clear();
    // One answer for each of the two saves that follow, in order: nullopt stands for a cancelled
    // dialog.
    presenter.saveFileAnswers = {std::nullopt, pathInTemporaryFolder(QStringLiteral("missing/log.txt"))};
    screen.saveLogs();
    waitIdle(screen);
    EXPECT_TRUE(presenter.messageBars.empty());
    screen.saveLogs();
    waitIdle(screen);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to save log"));
    EXPECT_EQ(presenter.messageBars[0].kind, DialogPresenter::MessageBarKind::Error);
}

TEST_F(DebugLogsTest, CopyPutsTheLinesOnTheClipboard) {
    DebugLogsScreenState screen({});
    // Text put there first shows that copying an empty log overwrites the clipboard rather than
    // leaving it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    screen.copyLog();
    waitIdle(screen);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(""));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Copied to Clipboard"));

    MemoryLogger::log(QStringLiteral("[Test] one"));
    MemoryLogger::log(QStringLiteral("[Test] two"));
    screen.copyLog();
    waitIdle(screen);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), MemoryLogger::memoryLogs().join(QLatin1Char('\n')));
}

// The content is as wide as the widest line still shown.
TEST_F(DebugLogsTest, TheContentIsAsWideAsTheWidestLine) {
    DebugLogsScreenState screen({});
    EXPECT_EQ(screen.contentWidth(), 0);
    MemoryLogger::log(QStringLiteral("[Test] short"));
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    const qreal shortWidth = screen.contentWidth();
    EXPECT_GT(shortWidth, 0);
    MemoryLogger::log(QStringLiteral("[Test] ") + QString(2000, QLatin1Char('w')));
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    // A loose bound: the text has 2,007 characters against 12, so the check does not hang on the
    // font's exact widths.
    EXPECT_GT(screen.contentWidth(), 20 * shortWidth);
    // Each line is as wide as the font draws it, plain ASCII or not.
    const QFontMetricsF metrics(screen.lineFont());
    for (const QString &line :
         {QStringLiteral("[Test] plain ascii, 0123 {}~"), QStringLiteral("[Test] Zoë ✓ 東京\tx")}) {
        // Cleared on each pass, or a wider line from before would still set the width. What is
        // measured below is the logger's full line with its prefix, to within half a pixel.
        MemoryLogger::clear();
        MemoryLogger::log(line);
        ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
        EXPECT_NEAR(screen.contentWidth(), metrics.horizontalAdvance(MemoryLogger::memoryLogs().constFirst()), 0.5)
            << line.toStdString();
    }
    // The long line leaves with the others.
    MemoryLogger::clear();
    MemoryLogger::log(QStringLiteral("[Test] short"));
    ASSERT_TRUE(runUntil([&] { return caughtUp(screen); }));
    // The width has to shrink back, so a maximum that only ever grows would fail here.
    EXPECT_EQ(screen.contentWidth(), shortWidth);
}

// Lines logged before it opened are numbered on from the logger's count, so
// that a reopened screen keys them as the first one did.
TEST_F(DebugLogsTest, RowsAreKeyedByLineNumber) {
    MemoryLogger::log(QStringLiteral("[Test] a"));
    MemoryLogger::log(QStringLiteral("[Test] b"));
    DebugLogsScreenState screen({});
    // Clearing does not reset this count, so earlier tests may have raised it and the keys are
    // checked relative to it: at a count of 7 the two rows are 5 and 6.
    const qint64 count = MemoryLogger::loggedCount();
    ASSERT_EQ(screen.lineModel().rowCount(), 2);
    EXPECT_EQ(screen.lineModel().rows()[0].id, count - 2);
    EXPECT_EQ(screen.lineModel().rows()[1].id, count - 1);
    MemoryLogger::clear();
    EXPECT_EQ(MemoryLogger::loggedCount(), count);
}

} // namespace
