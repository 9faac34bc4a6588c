#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/temporary_preference_store.h"
#include "screens/developer/developer_mode_password_screen_state.h"
#include "support/bcrypt_hash.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

const QByteArray kPassword72(72, 'd');

class DeveloperModePasswordTest : public TemporaryPreferenceStore {
protected:
    static void SetUpTestSuite() {
        hash = testing_support::bcryptHash("open sesame");
        hash72 = testing_support::bcryptHash(kPassword72);
    }
    // Opens the screen as the About screen does, checking against `passwordHash`.
    DeveloperModePasswordScreenState &open(const QByteArray &passwordHash) {
        opened = Navigator::instance().open<DeveloperModePasswordScreen>({.passwordHash = passwordHash});
        auto *screen = navigator.top<DeveloperModePasswordScreenState>();
        EXPECT_TRUE(screen);
        return *screen;
    }

    static inline QByteArray hash;
    static inline QByteArray hash72;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    QCoro::Task<void> opened;
};

// The right password turns developer mode on, closes the screen and only
// then says so, so that closing the open bars does not take the message away.
TEST_F(DeveloperModePasswordTest, TheRightPasswordTurnsDeveloperModeOnClosesAndThenSaysSo) {
    ASSERT_EQ(hash.size(), 60);
    DeveloperModePasswordScreenState &screen = open(hash);
    screen.setPassword(QStringLiteral("open sesame"));
    screen.enableDeveloperMode();
    EXPECT_TRUE(navigator.stack.empty());
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 1; }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Developer Mode"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("You have enabled developer mode :)"));
    const qsizetype closedAll = presenter.events.indexOf(QLatin1String("closeAll"));
    ASSERT_GE(closedAll, 0);
    EXPECT_GT(presenter.events.indexOf(QLatin1String("show Developer Mode")), closedAll)
        << presenter.events.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(runUntil([] { return TaskOwner::application().runningTasks() == 0; }));
    EXPECT_TRUE(await(Preferences::isDeveloper().get()));
}

// Anything else says "Incorrect password" and keeps the screen and the text:
// bcrypt would take a longer text beginning with a 72-byte password, and a
// password followed by U+0000 and more, for the password.
TEST_F(DeveloperModePasswordTest, AnyOtherTextIsIncorrectAndStays) {
    struct Case {
        QString text;
        const QByteArray *hash;
    };
    const Case cases[] = {
        {QStringLiteral(""), &hash},
        {QStringLiteral("open sesame "), &hash},
        {QStringLiteral("Open sesame"), &hash},
        {QString::fromLatin1(kPassword72 + "x"), &hash72},
        {QStringLiteral("open sesame") + QChar(0) + QStringLiteral("x"), &hash},
    };
    for (const Case &c : cases) {
        presenter.messageBars.clear();
        DeveloperModePasswordScreenState &screen = open(*c.hash);
        screen.setPassword(c.text);
        screen.enableDeveloperMode();
        ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 1; }));
        EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Incorrect password")) << c.text.toStdString();
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Error"));
        ASSERT_EQ(navigator.stack.size(), 1u);
        EXPECT_EQ(screen.password(), c.text);
        navigator.closeTop();
    }
    EXPECT_FALSE(await(Preferences::isDeveloper().get()));
}

TEST_F(DeveloperModePasswordTest, TheBuildsHashIsABcryptHashOfCostTwelve) {
    const QByteArray built = DeveloperModePasswordScreen::Args{}.passwordHash;
    EXPECT_EQ(built.size(), 60);
    EXPECT_TRUE(built.startsWith("$2a$12$"));
}

} // namespace
