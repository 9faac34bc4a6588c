/*
 * Checks that deleting the command history asks first and clears only the connected radio's
 * history. Each radio has a database named after its public key, and one of them is current at a
 * time, so the order in which the test switches between them matters.
 */
#include "settings_tools_fixture.h"

#include "screens/settings/local_command_line_screen_state.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

class LocalCommandLineTest : public SettingsToolsFixture {
protected:
    // The number of lines in that radio's stored history; its store is current afterwards.
    int historyOf(const QString &radioName) {
        await(DatabaseManager::setCurrentDatabase(radioName));
        const auto watch = DatabaseManager::currentDatabase()->watchLocalCommandLineMessages();
        // Empty until the first list arrives, which tells "no answer yet" from a history of 0
        // lines. If none arrives in time the result is -1, which cannot pass for an empty history.
        std::optional<int> lines;
        QObject listener;
        watch->listen(&listener, [&](const QList<LocalCommandLineMessage> &rows) { lines = int(rows.size()); });
        EXPECT_TRUE(runUntil([&] { return lines.has_value(); }, giveUp));
        return lines.value_or(-1);
    }
};

// Each radio keeps its own history: deleting radio A's leaves radio B's.
TEST_F(LocalCommandLineTest, DeletingTheHistoryAsksFirstAndEmptiesOnlyThisRadios) {
    const QString radioA = QString::fromLatin1(radio.state().publicKey.toHex());
    const QString radioB = QString(64, QLatin1Char('b'));
    // B is filled first so that A is current when the screen is made. The histories differ in
    // length, 2 lines against 1, so a mix-up would show.
    await(DatabaseManager::setCurrentDatabase(radioB));
    await(DatabaseManager::currentDatabase()->insertLocalCommandLineMessage(QStringLiteral("ver"), true));
    await(DatabaseManager::setCurrentDatabase(radioA));
    await(DatabaseManager::currentDatabase()->insertLocalCommandLineMessage(QStringLiteral("ver"), true));
    await(DatabaseManager::currentDatabase()->insertLocalCommandLineMessage(QStringLiteral("v1.0.0"), false));

    LocalCommandLineScreenState screen({});
    EXPECT_EQ(screen.subtitle(), QStringLiteral("Fake Radio"));
    presenter.confirmAnswers = {false, true};
    screen.deleteCommandHistory();
    // Declining shows no bar, so the question and the idle screen are awaited instead.
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && screen.isIdle(); }, giveUp));
    EXPECT_TRUE(presenter.messageBars.empty());
    // Besides counting, this leaves A current again for the second deletion.
    EXPECT_EQ(historyOf(radioA), 2);

    screen.deleteCommandHistory();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, giveUp));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Delete Command History"));
    EXPECT_EQ(presenter.confirmations.back().message,
              QStringLiteral("Are you sure you want to delete all command history?"));
    EXPECT_TRUE(
        bars(DialogPresenter::MessageBarKind::Success).first().endsWith(QStringLiteral("| Command history deleted!")));
    EXPECT_EQ(historyOf(radioA), 0);
    EXPECT_EQ(historyOf(radioB), 1);
}

} // namespace
