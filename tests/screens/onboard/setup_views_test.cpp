/*
 * Walks one setup through its four pages in a real QML view, on a state the test makes itself
 * instead of the navigator. For a page that reads the radio, the test presses the dot, waits for
 * the request and its answer, and then waits for the slide to end before looking at the items by
 * name. Pages read only when reached, so the order of the presses matters. The QML warnings are
 * checked last, when every page has been shown.
 */
#include "onboard_fixture.h"

#include "preferences.h"
#include "screens/onboard/setup_screen_state.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Refers to the statically linked QML module so that the linker keeps it; without it the view
// could not load the module's types.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// The setup under the test display: every page as the dots reach it, without
// a QML warning; screenshots under connect-onboarding/.
class SetupViewsTest : public testing_support::ViewTest<OnboardFixture> {
protected:
    // Emits the button's signal by name instead of clicking at a position, so it works wherever
    // the button lies but does not test its touch area.
    void press(const QString &name) {
        QQuickItem *button = child(name);
        ASSERT_TRUE(button) << name.toStdString();
        QMetaObject::invokeMethod(button, "clicked");
    }
    // Waits until the pages have slid to rest on page `index`.
    void waitForPage(int index) {
        QQuickItem *page = child(QStringLiteral("setupPage%1").arg(index));
        ASSERT_TRUE(page);
        // The pages sit side by side in one parent that slides. A page whose x is 840 is at rest
        // when the parent's x is exactly -840, and no position on the way there passes.
        ASSERT_TRUE(runUntil([&] { return page->isVisible() && page->parentItem()->x() == -page->x(); }, viewsGiveUp))
            << "on page " << index << ": the pages are at " << page->parentItem()->x();
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("connect-onboarding"), name); }

    // The view's state; it outlives the view.
    std::unique_ptr<SetupScreenState> setup;
};

TEST_F(SetupViewsTest, ThePagesLoadWhenReachedAndTheDotsMoveBetweenThem) {
    radio.state().name = QStringLiteral("A1B2C3D4");
    radio.state().firmwareProtocolVersion = 10;
    // Listed in the struct's own order, with the spreading factor "11" before the bandwidth "250".
    // The texts match the fake radio's values, which is what puts this title in the preset field
    // later.
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{
        {QStringLiteral("EU/UK Narrow"), QStringLiteral(""), QStringLiteral("869.525"), QStringLiteral("11"),
         QStringLiteral("250"), QStringLiteral("5"), std::nullopt}}));
    setup = std::make_unique<SetupScreenState>(SetupScreenState::Args{.publicKey = QByteArray(32, '\x5A')});
    ASSERT_NO_FATAL_FAILURE(showView(QStringLiteral("SetupScreen"), withState(setup.get()), {420, 720}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Device Setup"));
    screenshot(QStringLiteral("setup_welcome"));
    // The name page has not read the radio yet.
    roundTrip();
    EXPECT_TRUE(radio.receivedFrames(1).isEmpty());

    press(QStringLiteral("pageDot1"));
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(1).isEmpty(); }, viewsGiveUp));
    // Answered after the page's read: the page holds what the radio said.
    roundTrip();
    waitForPage(1);
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Set Name"));
    EXPECT_TRUE(child(QStringLiteral("nameLogo"))->isVisible());
    EXPECT_EQ(child(QStringLiteral("displayName"))->property("text").toString(), QStringLiteral("No Name"));
    screenshot(QStringLiteral("setup_name_default"));

    // Setting the property does not emit textEdited, which a text field sends only for a user's
    // typing, so the signal is emitted by hand on the next line.
    child(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("Hilltop"));
    QMetaObject::invokeMethod(child(QStringLiteral("nameField")), "textEdited");
    // With a real name typed, the avatar appears on a page that showed the logo for the default
    // name.
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("nameAvatar"))->isVisible(); }, viewsGiveUp));
    screenshot(QStringLiteral("setup_name"));

    press(QStringLiteral("pageDot2"));
    // The device information is the page's last read.
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(22).isEmpty(); }, viewsGiveUp));
    // The answer brings the protocol version, and it is version 10 that makes the path hash box
    // available under the advanced settings.
    roundTrip();
    waitForPage(2);
    EXPECT_EQ(child(QStringLiteral("presetField"))->property("text").toString(), QStringLiteral("EU/UK Narrow"));
    press(QStringLiteral("advancedButton"));
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("pathHashBox"))->isVisible(); }, viewsGiveUp));
    screenshot(QStringLiteral("setup_radio"));

    press(QStringLiteral("pageDot3"));
    waitForPage(3);
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Setup Complete"));
    screenshot(QStringLiteral("setup_complete"));
    // Comes last so that it also covers warnings from pages loaded late in the walk.
    expectNoWarnings();
}

} // namespace
