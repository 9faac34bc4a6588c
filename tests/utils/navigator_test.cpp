#include "utils/navigator.h"

#include "support/log_capture.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Navigator::instance().registerScreen(QStringLiteral("ContactScreen"));
        Navigator::instance().registerScreen(QStringLiteral("DiscoverScreen"));
    }
};
} // namespace

TEST_F(NavigatorTest, OpenCompletesWithTheScreensResultWhenItCloses) {
    RecordingNavigatorHost host;
    EXPECT_TRUE(Navigator::instance().hasContext());
    auto opened = Navigator::instance().open(QStringLiteral("ContactScreen"), {{QStringLiteral("key"), 7}});
    testing_support::processEvents();
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack[0].name, QStringLiteral("ContactScreen"));
    EXPECT_EQ(host.stack[0].arguments.value(QStringLiteral("key")), 7);
    EXPECT_FALSE(opened.isReady());
    host.closeTop(QStringLiteral("picked"));
    EXPECT_EQ(await(std::move(opened)), QVariant(QStringLiteral("picked")));
}

TEST_F(NavigatorTest, UnknownNamesAreLoggedAndNothingElseHappens) {
    RecordingNavigatorHost host;
    LogCapture log;
    EXPECT_FALSE(await(Navigator::instance().open(QStringLiteral("NoSuchScreen"))).isValid());
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] unknown screen: NoSuchScreen")))
        << log.lines().join('\n').toStdString();
}

TEST_F(NavigatorTest, WithoutAWindowOpenCompletesAtOnce) {
    ASSERT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(await(Navigator::instance().open(QStringLiteral("ContactScreen"))).isValid());
    EXPECT_FALSE(Navigator::instance().goBack());
}

TEST_F(NavigatorTest, UnlessOnTopKeepsOneCopyAlwaysPushesAnother) {
    RecordingNavigatorHost host;
    auto first = Navigator::instance().open(QStringLiteral("DiscoverScreen"));
    auto refused = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::UnlessOnTop);
    EXPECT_FALSE(await(std::move(refused)).isValid());
    EXPECT_EQ(host.stack.size(), 1u);
    auto second = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::Always);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 2u);
    // Another screen on top lets the name be pushed again.
    auto contact = Navigator::instance().open(QStringLiteral("ContactScreen"));
    auto third = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::UnlessOnTop);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 4u);
    // Going back closes the top screen with no result.
    EXPECT_TRUE(Navigator::instance().goBack());
    EXPECT_FALSE(await(std::move(third)).isValid());
    EXPECT_EQ(host.stack.size(), 3u);
}

TEST_F(NavigatorTest, ScreensOfAWindowThatWentAwayComplete) {
    auto host = std::make_unique<RecordingNavigatorHost>();
    auto opened = Navigator::instance().open(QStringLiteral("ContactScreen"));
    testing_support::processEvents();
    host.reset();
    EXPECT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(await(std::move(opened)).isValid());
}
