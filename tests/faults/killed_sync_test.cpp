// A laptop that dies in the middle of a sync: `trellune-probe tcp … connect`
// drains the waiting messages of the fake radio (half direct, half channel)
// and is killed with SIGKILL at a random moment, once per seed: before a
// random SQL statement of the run (through the SQL fault library), or when the
// radio has received a random number of frames. Afterwards the file is sound,
// every message the app asked past (its next-message request reached the
// radio) is stored exactly once, and a second connect drains the rest with no
// duplicate. TRELLUNE_FAULT_MESSAGES and TRELLUNE_FAULT_SEEDS size the run.
#include "fault_scale.h"
#include "probe_process.h"
#include "sqlite_check.h"
#include "waiting_messages.h"

#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>
#include <random>

namespace {

constexpr int kSyncNextMessage = 10;
constexpr int kContacts = 4;

class KilledSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(radio.start());
        messages = waitingMessages(radio, kContacts, 2, faultScale("TRELLUNE_FAULT_MESSAGES", 150), 5);
        // The radio hands the messages out in order and notes which request
        // took each one.
        radio.setHandler(kSyncNextMessage, [this](const QByteArray &) {
            ++requests;
            if (next < messages.size()) {
                handedAt.insert(next, requests);
                radio.send(messages[next++]);
            } else {
                radio.send(FakeRadioFrames::noMoreMessages());
            }
        });
    }

    QStringList connectArgs(const QTemporaryDir &folder) const {
        return {QStringLiteral("tcp"), radio.address(), QStringLiteral("--data-dir"), folder.path(),
                QStringLiteral("connect")};
    }

    QString databaseFile(const QTemporaryDir &folder) const {
        return folder.filePath(
            QStringLiteral("trellune_%1.sqlite").arg(QString::fromLatin1(radio.state().publicKey.toHex())));
    }

    // Waits until the radio has seen the probe's link close, so that every
    // frame the probe wrote before it died has been read.
    void waitForLinkClosed() {
        EXPECT_TRUE(testing_support::runUntil([this] { return !radio.hasClient(); }));
    }

    // How often each message is stored, by index.
    QHash<int, int> storedCounts(const QString &file) const {
        QHash<int, int> counts;
        static const QRegularExpression tokenPattern(QStringLiteral("msg-(\\d{5})\\."));
        const QStringList texts =
            sqlite_check::texts(file, QStringLiteral("SELECT text FROM contact_messages UNION ALL "
                                                     "SELECT text FROM channel_messages"));
        for (const QString &text : texts) {
            const auto match = tokenPattern.match(text);
            if (match.hasMatch()) ++counts[match.captured(1).toInt()];
        }
        return counts;
    }

    void resetRadio() {
        next = 0;
        requests = 0;
        handedAt.clear();
        radio.clearReceivedFrames();
    }

    FakeRadio radio;
    QList<QByteArray> messages;
    int next = 0;
    int requests = 0;
    // The number of the request that took each message handed out.
    QHash<int, int> handedAt;
};

TEST_F(KilledSync, EveryConfirmedMessageIsStoredOnceAndASecondConnectDrainsTheRest) {
    // A clean run gives the number of statements and frames to pick from.
    long statements = 0;
    qsizetype frames = 0;
    {
        QTemporaryDir folder;
        ProbeProcess probe(connectArgs(folder));
        const QString trace = folder.filePath(QStringLiteral("sql-trace.txt"));
        probe.traceSqlTo(trace);
        const ProbeOutcome outcome = probe.run();
        ASSERT_TRUE(outcome.finished) << outcome.standardError.toStdString();
        ASSERT_EQ(storedCounts(databaseFile(folder)).size(), messages.size());
        statements = tracedStatementCount(trace);
        frames = radio.receivedFrames().size();
        ASSERT_GT(statements, messages.size());
        waitForLinkClosed();
    }

    const int seeds = faultScale("TRELLUNE_FAULT_SEEDS", kSanitizedBuild ? 5 : 20);
    int killedRuns = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        resetRadio();
        std::mt19937 random(seed);
        QTemporaryDir folder;
        ProbeProcess probe(connectArgs(folder));
        std::function<bool()> poll;
        bool killDue = false;
        QTimer killTimer;
        killTimer.setSingleShot(true);
        QObject::connect(&killTimer, &QTimer::timeout, [&killDue] { killDue = true; });
        if (seed % 2 == 0) {
            probe.killBeforeStatement(std::uniform_int_distribution<long>(1, statements)(random));
        } else {
            // A moment after the radio received a random frame: inside a
            // write, between two requests or while a reply is on its way.
            const qsizetype frame = std::uniform_int_distribution<qsizetype>(1, frames)(random);
            const int delayMs = std::uniform_int_distribution<int>(0, 3)(random);
            poll = [&, frame, delayMs] {
                if (!killTimer.isActive() && !killDue && radio.receivedFrames().size() >= frame)
                    killTimer.start(delayMs);
                return killDue;
            };
        }
        const ProbeOutcome killed = probe.run(poll);
        waitForLinkClosed();
        if (killed.killed) ++killedRuns;
        const QString file = databaseFile(folder);

        if (QFile::exists(file)) {
            EXPECT_EQ(sqlite_check::integrity(file), QStringLiteral("ok"));
            const QHash<int, int> counts = storedCounts(file);
            for (int i = 0; i < messages.size(); ++i) {
                const int stored = counts.value(i);
                if (!handedAt.contains(i)) {
                    EXPECT_EQ(stored, 0) << "message " << i << " was never handed out";
                } else if (requests > handedAt[i]) {
                    EXPECT_EQ(stored, 1) << "message " << i << " was asked past";
                } else {
                    EXPECT_LE(stored, 1) << "message " << i;
                }
            }
        }

        // The second connect resumes where the radio stands.
        const int resumeFrom = next;
        const int requestsBefore = requests;
        const ProbeOutcome resumed = ProbeProcess(connectArgs(folder)).run();
        waitForLinkClosed();
        ASSERT_TRUE(resumed.finished) << resumed.standardError.toStdString();
        ASSERT_FALSE(resumed.lines.isEmpty());
        EXPECT_TRUE(resumed.lines.last().contains("\"syncMessages\"")) << resumed.lines.last().toStdString();
        EXPECT_EQ(next, messages.size()) << "the drain did not complete";
        EXPECT_EQ(sqlite_check::integrity(file), QStringLiteral("ok"));
        const QHash<int, int> counts = storedCounts(file);
        for (int i = 0; i < messages.size(); ++i) {
            const int stored = counts.value(i);
            if (i >= resumeFrom) {
                EXPECT_EQ(stored, 1) << "message " << i << " of the second connect";
            } else if (requestsBefore > handedAt.value(i)) {
                EXPECT_EQ(stored, 1) << "message " << i << " asked past before the kill";
            } else {
                EXPECT_LE(stored, 1) << "message " << i;
            }
        }
    }
    // Most runs die before their end (a late kill point may fall after it).
    EXPECT_GE(killedRuns, seeds / 2);
    std::cout << messages.size() << " messages, " << statements << " statements and " << frames
              << " frames in a clean run; " << killedRuns << " of " << seeds << " runs killed\n";
}

} // namespace
