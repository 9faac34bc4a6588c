// The command-line panel's state against the fake radio, its database and the
// recording dialog presenter.
#include "widgets/local_command_line_widget_state.h"

#include "manager/user_operations_fixture.h"
#include "support/log_capture.h"
#include "utils/time_util.h"
#include "widgets/command_line_secrets.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using testing_support::await;
using namespace std::chrono_literals;

namespace {
// Selects the command-line frames among those the fake radio handles, both for reading them back
// and for silencing or resetting its answer.
constexpr int kRunCliCommand = 66;

// Runs a started panel against the base fixture's radio, database and message bar recorder. Tests
// act through submit() or the panel itself, then compare the three visible results: shown() for
// the history, received() for the radio and bars() for the messages to the user.
class LocalCommandLineTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        radio.state().localCliReplies.insert(QStringLiteral("ver"), QStringLiteral("v1.0"));
        panel = std::make_unique<LocalCommandLineWidgetState>();
        // Attached before start(), so the first filling of the list is checked too. In Fatal mode
        // an inconsistent model aborts the run instead of merely logging.
        tester = std::make_unique<QAbstractItemModelTester>(panel->lines(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        panel->start();
    }
    void TearDown() override {
        // The tester goes before the panel whose model it watches, and the panel before the base
        // fixture takes down what it works with. The empty clock removes an override that a test
        // may have set.
        tester.reset();
        panel.reset();
        TimeUtil::setClockForTesting({});
        UserOperationsTest::TearDown();
    }

    // Sends the input as the send button does, and waits until it is done.
    void submit(const QString &input) {
        panel->setInput(input);
        panel->sendCommandMessage();
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with its own checks.
        ASSERT_TRUE(settled());
    }
    // Sending is asynchronous; the panel counts its unfinished tasks, and zero means the send has
    // ended, whether it succeeded or failed.
    bool settled() {
        return testing_support::runUntil([this] { return panel->runningTasks() == 0; });
    }

    // The lines shown, commands as "> text".
    QStringList shown() const {
        QStringList lines;
        // In each row, value 0 is the text and value 1 tells a command from a reply.
        for (const auto &row : static_cast<KeyedRowListModel *>(panel->lines())->rows())
            lines.append((row.values.at(1).toBool() ? QStringLiteral("> ") : QString()) + row.values.at(0).toString());
        return lines;
    }
    // Waits until the panel shows `lines`.
    bool shows(const QStringList &lines) {
        // Compares the whole list, so a surplus line or a wrong order fails as much as an absent
        // line.
        return testing_support::runUntil([&] { return shown() == lines; });
    }

    // The commands the radio received, without their sequence prefix.
    QStringList received() const {
        QStringList commands;
        for (const QByteArray &frame : radio.receivedFrames(kRunCliCommand)) {
            // Cuts the first and last byte off the frame and keeps what follows the first "|": a
            // text of "7|ver" gives "ver". Without a "|", indexOf returns -1 and the text is taken
            // from position 0, that is, whole.
            const QString text = QString::fromUtf8(frame.mid(1).chopped(1));
            commands.append(text.mid(text.indexOf(QLatin1Char('|')) + 1));
        }
        return commands;
    }

    // Each message bar as "title: message", in the order presented.
    QStringList bars() const {
        QStringList list;
        for (const auto &bar : presenter.messageBars)
            list.append(bar.title + QStringLiteral(": ") + bar.message);
        return list;
    }

    // Members are destroyed in reverse order, so the tester goes first even where TearDown has not
    // reset it.
    std::unique_ptr<LocalCommandLineWidgetState> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(LocalCommandLineTest, ACommandIsStoredSentAndAnsweredAndTheInputEmptied) {
    QSignalSpy replaced(panel.get(), &LocalCommandLineWidgetState::linesReplaced);
    submit(QStringLiteral("ver"));
    EXPECT_EQ(received(), QStringList{QStringLiteral("ver")});
    EXPECT_TRUE(shows({QStringLiteral("> ver"), QStringLiteral("v1.0")}));
    EXPECT_EQ(panel->input(), QString());
    // Only a lower bound: the command and its reply may reach the list in one replacement or in
    // several.
    EXPECT_GE(replaced.count(), 1);
    EXPECT_TRUE(bars().isEmpty());
    // The sequence prefix goes out with the command and comes off the reply.
    EXPECT_TRUE(radio.receivedFrames(kRunCliCommand).constFirst().mid(1).contains("|ver"));
}

TEST_F(LocalCommandLineTest, AnEmptyInputSendsAndStoresNothing) {
    submit(QString());
    // The radio and the store take commands in order: the next one shows
    // that nothing went before it.
    submit(QStringLiteral("ver"));
    EXPECT_EQ(received(), QStringList{QStringLiteral("ver")});
    EXPECT_TRUE(shows({QStringLiteral("> ver"), QStringLiteral("v1.0")})) << shown().join(u',').toStdString();
}

struct PowerCase {
    const char *name;
    bool connected;
    // The radio's answer: none (-1), a reply (0), or an error code.
    int radioError;
};

TEST_F(LocalCommandLineTest, RebootEmptiesTheInputFirstAndNeverReportsAFailure) {
    const PowerCase cases[] = {
        {"answered", true, 0}, {"silent", true, -1}, {"refused", true, 4}, {"no radio", false, 0}};
    for (const auto &c : cases) {
        ConnectionManager::setCurrentConnection(c.connected ? connection.get() : nullptr);
        // Undoes the previous round: the ignored command of the silent case and the error of the
        // refused one would otherwise carry over.
        radio.resetHandler(kRunCliCommand);
        radio.state().localCliErrors.clear();
        // A silent radio: the command's time-out passes quickly; an answered
        // one keeps the long time-out of the fixture.
        shortenTimeout(&RequestTimeouts::radioDefault, c.radioError < 0 ? 200ms : 30s);
        if (c.radioError < 0) radio.ignore(kRunCliCommand);
        if (c.radioError > 0) radio.state().localCliErrors.insert(QStringLiteral("reboot"), c.radioError);
        radio.clearReceivedFrames();
        panel->setInput(QStringLiteral("reboot"));
        // The input is empty by the time the command reaches the radio.
        QString inputWhenSent = QStringLiteral("unset");
        // The lambda writes to a variable of this loop round, so the connection is cut again
        // before the round ends. The starting value "unset" tells "no frame arrived" from "the
        // input was empty".
        const auto watch = QObject::connect(&radio, &FakeRadio::frameReceived, panel.get(),
                                            [&](const QByteArray &) { inputWhenSent = panel->input(); });
        panel->sendCommandMessage();
        ASSERT_TRUE(settled()) << c.name;
        QObject::disconnect(watch);
        EXPECT_EQ(panel->input(), QString()) << c.name;
        // Without a connection no frame reaches the radio and the variable stays "unset", so only
        // the connected cases are compared.
        if (c.connected) {
            EXPECT_EQ(inputWhenSent, QString()) << c.name;
        }
        // The bars are not cleared between rounds, so this covers all rounds so far.
        EXPECT_TRUE(bars().isEmpty()) << c.name << bars().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(LocalCommandLineTest, OtherCommandsReportTheirFailuresAndKeepTheInput) {
    // "Reboot" is no power command.
    ConnectionManager::setCurrentConnection(nullptr);
    submit(QStringLiteral("Reboot"));
    EXPECT_EQ(panel->input(), QStringLiteral("Reboot"));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("Failed to send message!: Device is not connected")});
    // The command is in the history although it never left: storing does not wait for the send to
    // succeed.
    EXPECT_TRUE(shows({QStringLiteral("> Reboot")}));

    presenter.messageBars.clear();
    ConnectionManager::setCurrentConnection(connection.get());
    // Error 4 is reported as "Bad State" and keeps the input, unlike the codes 1 and 6 of the next
    // test.
    radio.state().localCliErrors.insert(QStringLiteral("Reboot"), 4);
    submit(QStringLiteral("Reboot"));
    EXPECT_EQ(panel->input(), QStringLiteral("Reboot"));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("Failed to send message!: Bad State")});
    // Each attempt adds its own line, so the failed command stands there twice.
    EXPECT_TRUE(shows({QStringLiteral("> Reboot"), QStringLiteral("> Reboot")}));
}

TEST_F(LocalCommandLineTest, UnsupportedAndIllegalArgumentBecomeANotSupportedReply) {
    // Codes 1 and 6 count as an answer, not as a failed send: the input is emptied, no bar appears
    // and "Not Supported" is stored as the reply.
    radio.state().localCliErrors.insert(QStringLiteral("frobnicate"), 1);
    radio.state().localCliErrors.insert(QStringLiteral("set tx 99"), 6);
    submit(QStringLiteral("frobnicate"));
    EXPECT_EQ(panel->input(), QString());
    submit(QStringLiteral("set tx 99"));
    EXPECT_EQ(panel->input(), QString());
    EXPECT_TRUE(shows({QStringLiteral("> frobnicate"), QStringLiteral("Not Supported"), QStringLiteral("> set tx 99"),
                       QStringLiteral("Not Supported")}));
    EXPECT_TRUE(bars().isEmpty());
}

TEST_F(LocalCommandLineTest, SendAgainResendsTheLineAndLeavesTheInputAlone) {
    submit(QStringLiteral("ver"));
    ASSERT_TRUE(shows({QStringLiteral("> ver"), QStringLiteral("v1.0")}));
    EXPECT_EQ(panel->lineActions(0), (QStringList{QStringLiteral("copy"), QStringLiteral("send_again")}));
    EXPECT_EQ(panel->lineActions(1), QStringList{QStringLiteral("copy")});
    panel->setInput(QStringLiteral("half typed"));
    panel->runLineAction(0, QStringLiteral("send_again"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(
        shows({QStringLiteral("> ver"), QStringLiteral("v1.0"), QStringLiteral("> ver"), QStringLiteral("v1.0")}));
    // The resent text is the bare command, without the "> " that shown() adds for display.
    EXPECT_EQ(received(), (QStringList{QStringLiteral("ver"), QStringLiteral("ver")}));
    EXPECT_EQ(panel->input(), QStringLiteral("half typed"));
    // A reply cannot be sent.
    panel->runLineAction(1, QStringLiteral("send_again"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(received().size(), 2);
}

TEST_F(LocalCommandLineTest, CopyPutsTheLineOnTheClipboard) {
    submit(QStringLiteral("ver"));
    ASSERT_TRUE(shows({QStringLiteral("> ver"), QStringLiteral("v1.0")}));
    panel->runLineAction(1, QStringLiteral("copy"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("v1.0"));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("Success: Copied to Clipboard")});
}

TEST_F(LocalCommandLineTest, SecretsReachTheRadioButNeitherTheHistoryNorTheLog) {
    radio.state().localCliReplies.insert(QStringLiteral("get wifi.pwd"), QStringLiteral("hunter2"));
    // Created before the first command, so it captures the log lines of both.
    LogCapture logs;
    submit(QStringLiteral("set wifi.pwd hunter2"));
    submit(QStringLiteral("get wifi.pwd"));
    EXPECT_EQ(received(), (QStringList{QStringLiteral("set wifi.pwd hunter2"), QStringLiteral("get wifi.pwd")}));
    // The set command is masked in its own line, the get command in its reply. The stored "get
    // wifi.pwd" holds no secret and so can still be sent again.
    ASSERT_TRUE(shows({QStringLiteral("> set wifi.pwd ********"), QStringLiteral("OK"),
                       QStringLiteral("> get wifi.pwd"), QStringLiteral("********")}));
    // The masked line would send the mask as the password.
    EXPECT_EQ(panel->lineActions(0), QStringList{QStringLiteral("copy")});
    EXPECT_EQ(panel->lineActions(2), (QStringList{QStringLiteral("copy"), QStringLiteral("send_again")}));
    for (const QString &line : logs.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2"))) << line.toStdString();
}

// A command with its expected stored form; both functions for storing take the command, since it
// decides whether the reply is secret.
struct SecretCase {
    const char *command;
    const char *stored;
    const char *reply; // the reply "abc" as stored
};

TEST(CommandLineSecrets, SecretSettingCommandsAndSecretReadingRepliesAreMasked) {
    // Keywords match in any letter case and with extra spaces, which are kept, and the whole rest
    // is masked: "two words" becomes one mask of fixed length. Names must match in full, so
    // "passwords" and "wifi.pwdx" stay readable, and "password" without a value has nothing to
    // hide.
    const SecretCase cases[] = {
        {"set wifi.pwd hunter2", "set wifi.pwd ********", "abc"},
        {"  SET Wifi.Pwd  two words", "  SET Wifi.Pwd  ********", "abc"},
        {"set guest.password pw", "set guest.password ********", "abc"},
        {"set prv.key 00ff", "set prv.key ********", "abc"},
        {"Password letmein", "Password ********", "abc"},
        {"password", "password", "abc"},
        {"passwords are long", "passwords are long", "abc"},
        {"set wifi.ssid home", "set wifi.ssid home", "abc"},
        {"get wifi.pwd", "get wifi.pwd", "********"},
        {" GET guest.password ", " GET guest.password ", "********"},
        {"get prv.key", "get prv.key", "********"},
        {"get name", "get name", "abc"},
        {"get wifi.pwdx", "get wifi.pwdx", "abc"},
    };
    for (const auto &c : cases) {
        const QString command = QString::fromLatin1(c.command);
        EXPECT_EQ(CommandLineSecrets::storedCommand(command), QString::fromLatin1(c.stored)) << c.command;
        // The expected value is derived from the table: a command sets a secret exactly when its
        // stored form differs from what was typed.
        EXPECT_EQ(CommandLineSecrets::setsSecret(command), qstrcmp(c.command, c.stored) != 0) << c.command;
        EXPECT_EQ(CommandLineSecrets::storedReply(command, QStringLiteral("abc")), QString::fromLatin1(c.reply))
            << c.command;
    }
}

TEST_F(LocalCommandLineTest, LinesAreShownOldestFirstByTheirTime) {
    int64_t now = 5000;
    // Captures now by reference, so the assignments below move the clock. The rows go in at 5000,
    // 1000 and 3000 and must appear as 1000, 3000, 5000, which insertion order would not give.
    TimeUtil::setClockForTesting([&now] { return now; });
    await(database->insertLocalCommandLineMessage(QStringLiteral("third"), false));
    now = 1000;
    await(database->insertLocalCommandLineMessage(QStringLiteral("first"), true));
    now = 3000;
    await(database->insertLocalCommandLineMessage(QStringLiteral("second"), false));
    EXPECT_TRUE(shows({QStringLiteral("> first"), QStringLiteral("second"), QStringLiteral("third")}));
    // The history emptied elsewhere empties the panel.
    await(database->deleteLocalCommandLineMessages());
    EXPECT_TRUE(shows({}));
}

TEST_F(LocalCommandLineTest, WithoutADatabaseTheCommandIsStillSent) {
    // The panel from SetUp was started with a database, so it is dropped before the reset and a
    // new one is started without any.
    panel.reset();
    await(DatabaseManager::resetForTesting());
    panel = std::make_unique<LocalCommandLineWidgetState>();
    panel->start();
    submit(QStringLiteral("ver"));
    // The radio, the input and the bars are checked but not the list: a history that cannot be
    // stored must neither block the send nor raise a message.
    EXPECT_EQ(received(), QStringList{QStringLiteral("ver")});
    EXPECT_EQ(panel->input(), QString());
    EXPECT_TRUE(bars().isEmpty());
}
} // namespace
