#include "screens/onboard/onboard_fixture.h"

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

// The settings screens under the test display, without a QML warning.
class SettingsViewsTest : public OnboardFixture {
protected:
    void SetUp() override {
        OnboardFixture::SetUp();
        // Drawing competes with other tests for the processor: the radio gets
        // its full time to answer.
        RequestTimeouts timeouts;
        timeouts.radioDefault = 5s;
        timeouts.getDeviceInfo = 5s;
        connection->setRequestTimeouts(timeouts);
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        warnings.reset();
        OnboardFixture::TearDown();
    }
    void load(const QString &screen) {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 640);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        processEvents(300ms);
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    void screenshot(const QString &name) {
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("connect-onboarding"), name));
    }

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(SettingsViewsTest, BluetoothSettingsShowTheRadiosPinAndTheBannerAfterASave) {
    radio.state().blePin = 123456;
    load(QStringLiteral("BluetoothSettingsScreen"));
    EXPECT_EQ(view->rootObject()->property("title").toString(), "Bluetooth Settings");
    QQuickItem *pinField = item(QStringLiteral("pinField"));
    ASSERT_TRUE(pinField);
    ASSERT_TRUE(runUntil([&] { return pinField->isVisible(); }));
    processEvents(100ms);
    EXPECT_EQ(pinField->property("text").toString(), "123456");
    // The digits stay hidden until shown.
    EXPECT_EQ(pinField->property("echoMode").toInt(), 2);
    EXPECT_FALSE(item(QStringLiteral("rebootBanner"))->isVisible());
    screenshot(QStringLiteral("bluetooth_settings_custom"));

    pinField->setProperty("text", QStringLiteral("222333"));
    QMetaObject::invokeMethod(pinField, "textEdited");
    QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("rebootBanner"))->isVisible(); }));
    processEvents(200ms);
    EXPECT_EQ(radio.state().blePin, 222333u);
    screenshot(QStringLiteral("bluetooth_settings_saved"));

    // Random: the field goes away.
    QQuickItem *typeBox = item(QStringLiteral("pinTypeBox"));
    typeBox->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(typeBox, "activated", Q_ARG(int, 1));
    processEvents(100ms);
    EXPECT_FALSE(pinField->isVisible());
    screenshot(QStringLiteral("bluetooth_settings_random"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(SettingsViewsTest, BugReportingShowsTheStoredSwitch) {
    load(QStringLiteral("BugReportingSettingsScreen"));
    EXPECT_EQ(view->rootObject()->property("title").toString(), "Bug Reporting");
    QQuickItem *row = item(QStringLiteral("autoReportRow"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->property("checked").toBool());
    QMetaObject::invokeMethod(row, "clicked");
    ASSERT_TRUE(runUntil([&] { return !row->property("checked").toBool(); }));
    EXPECT_FALSE(await(Preferences::isAutoBugReportingEnabled().get()));
    processEvents(100ms);
    screenshot(QStringLiteral("bug_reporting_settings"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
