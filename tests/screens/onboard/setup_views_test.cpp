#include "onboard_fixture.h"

#include "preferences.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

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
        warnings.reset();
        OnboardFixture::TearDown();
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    void press(const QString &name) {
        QQuickItem *button = item(name);
        ASSERT_TRUE(button) << name.toStdString();
        QMetaObject::invokeMethod(button, "clicked");
        processEvents(400ms);
    }
    void screenshot(const QString &name) {
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("connect-onboarding"), name));
    }

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(SetupViewsTest, ThePagesLoadWhenReachedAndTheDotsMoveBetweenThem) {
    radio.state().name = QStringLiteral("A1B2C3D4");
    radio.state().firmwareProtocolVersion = 10;
    await(Preferences::configSuggestedRadioSettingsEntries().set(
        QList<SuggestedRadioSetting>{{"EU/UK Narrow", "", "869.525", "11", "250", "5", std::nullopt}}));
    view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{QStringLiteral("publicKey"), QByteArray(32, '\x5A')}});
    view->setSource(QUrl(QStringLiteral("qrc:/Trellune/SetupScreen.qml")));
    ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
    view->resize(420, 720);
    view->show();
    ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
    processEvents(300ms);
    EXPECT_EQ(view->rootObject()->property("title").toString(), "Device Setup");
    screenshot(QStringLiteral("setup_welcome"));
    // The name page has not read the radio yet.
    EXPECT_TRUE(radio.receivedFrames(1).isEmpty());

    press(QStringLiteral("pageDot1"));
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(1).isEmpty(); }));
    processEvents(200ms);
    EXPECT_EQ(view->rootObject()->property("title").toString(), "Set Name");
    EXPECT_TRUE(item(QStringLiteral("nameLogo"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("displayName"))->property("text").toString(), "No Name");
    screenshot(QStringLiteral("setup_name_default"));

    item(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("Hilltop"));
    QMetaObject::invokeMethod(item(QStringLiteral("nameField")), "textEdited");
    processEvents(100ms);
    EXPECT_TRUE(item(QStringLiteral("nameAvatar"))->isVisible());
    screenshot(QStringLiteral("setup_name"));

    press(QStringLiteral("pageDot2"));
    ASSERT_TRUE(runUntil([&] { return !radio.receivedFrames(22).isEmpty(); }));
    processEvents(200ms);
    EXPECT_EQ(item(QStringLiteral("presetField"))->property("text").toString(), "EU/UK Narrow");
    press(QStringLiteral("advancedButton"));
    EXPECT_TRUE(item(QStringLiteral("pathHashBox"))->isVisible());
    screenshot(QStringLiteral("setup_radio"));

    press(QStringLiteral("pageDot3"));
    EXPECT_EQ(view->rootObject()->property("title").toString(), "Setup Complete");
    screenshot(QStringLiteral("setup_complete"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
