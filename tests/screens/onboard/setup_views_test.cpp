#include "onboard_fixture.h"

#include "preferences.h"
#include "screens/onboard/setup_screen_state.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// Only stops a test that has already failed.
constexpr auto kViewsGiveUp = 20s;

// The setup under the test display: every page as the dots reach it, without
// a QML warning; screenshots under connect-onboarding/.
class SetupViewsTest : public OnboardFixture {
protected:
    void SetUp() override {
        OnboardFixture::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        // Rows the view let go are deleted on a later turn, which the
        // application's event loop gives them and these tests do not: a row
        // left alive would keep its timers running into later tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        warnings.reset();
        OnboardFixture::TearDown();
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    void press(const QString &name) {
        QQuickItem *button = item(name);
        ASSERT_TRUE(button) << name.toStdString();
        QMetaObject::invokeMethod(button, "clicked");
    }
    // Waits until the pages have slid to rest on page `index`.
    void waitForPage(int index) {
        QQuickItem *page = item(QStringLiteral("setupPage%1").arg(index));
        ASSERT_TRUE(page);
        ASSERT_TRUE(runUntil([&] { return page->isVisible() && page->parentItem()->x() == -page->x(); }, kViewsGiveUp))
            << "on page " << index << ": the pages are at " << page->parentItem()->x();
    }
    void screenshot(const QString &name) {
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("connect-onboarding"), name));
    }

    std::unique_ptr<WarningCapture> warnings;
    // The view's state; it outlives the view.
    std::unique_ptr<SetupScreenState> setup;
    std::unique_ptr<QQuickView> view;
};

TEST_F(SetupViewsTest, ThePagesLoadWhenReachedAndTheDotsMoveBetweenThem) {
    radio.state().name = QStringLiteral("A1B2C3D4");
    radio.state().firmwareProtocolVersion = 10;
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{
        {QStringLiteral("EU/UK Narrow"), QStringLiteral(""), QStringLiteral("869.525"), QStringLiteral("11"),
         QStringLiteral("250"), QStringLiteral("5"), std::nullopt}}));
    view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    setup = std::make_unique<SetupScreenState>(SetupScreenState::Args{.publicKey = QByteArray(32, '\x5A')});
    view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(setup.get())}});
    view->setSource(QUrl(QStringLiteral("qrc:/Trellune/SetupScreen.qml")));
    ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
    view->resize(420, 720);
    view->show();
    ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kViewsGiveUp));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Device Setup"));
    screenshot(QStringLiteral("setup_welcome"));
    // The name page has not read the radio yet.
    roundTrip();
    EXPECT_TRUE(radio.receivedFrames(1).isEmpty());

    press(QStringLiteral("pageDot1"));
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(1).isEmpty(); }, kViewsGiveUp));
    // Answered after the page's read: the page holds what the radio said.
    roundTrip();
    waitForPage(1);
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Set Name"));
    EXPECT_TRUE(item(QStringLiteral("nameLogo"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("displayName"))->property("text").toString(), QStringLiteral("No Name"));
    screenshot(QStringLiteral("setup_name_default"));

    item(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("Hilltop"));
    QMetaObject::invokeMethod(item(QStringLiteral("nameField")), "textEdited");
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("nameAvatar"))->isVisible(); }, kViewsGiveUp));
    screenshot(QStringLiteral("setup_name"));

    press(QStringLiteral("pageDot2"));
    // The device information is the page's last read.
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(22).isEmpty(); }, kViewsGiveUp));
    roundTrip();
    waitForPage(2);
    EXPECT_EQ(item(QStringLiteral("presetField"))->property("text").toString(), QStringLiteral("EU/UK Narrow"));
    press(QStringLiteral("advancedButton"));
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("pathHashBox"))->isVisible(); }, kViewsGiveUp));
    screenshot(QStringLiteral("setup_radio"));

    press(QStringLiteral("pageDot3"));
    waitForPage(3);
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Setup Complete"));
    screenshot(QStringLiteral("setup_complete"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
