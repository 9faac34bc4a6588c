/*
 * Puts four settings pages on the test display against a fake radio and checks what the pages
 * show, what the radio ends up holding and what the preferences store. A test sets up the radio
 * first, hands load() a new screen state, then finds items by name and reads their properties.
 * Input is imitated by setting a property and raising the matching signal by hand. Answers and
 * stored values arrive through the event loop, so results that depend on them are waited for with
 * runUntil. The pages share one fixture, whose state object has to stay alive as long as the view
 * bound to it.
 */
#include "screens/onboard/onboard_fixture.h"

#include "preferences.h"
#include "screens/settings/bluetooth_settings_screen_state.h"
#include "screens/settings/bug_reporting_settings_screen_state.h"
#include "screens/settings/message_settings_screen_state.h"
#include "screens/settings/settings_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/item_tree.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The pages are loaded by name through QML, so nothing in this C++ refers to the plugin's own
// symbols. The import makes the reference that keeps a statically linked plugin in the executable
// and registers it.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// The settings screens under the test display, without a QML warning.
class SettingsViewsTest : public testing_support::ViewTest<OnboardFixture> {
protected:
    // Shows the view of `screen` with `screenState`, which it keeps.
    void load(const QString &screen, std::unique_ptr<QObject> screenState) {
        // The assignment destroys the state held before. A test that loads a second time therefore
        // has to drop its view first, as the settings form test does.
        state = std::move(screenState);
        // A fatal assertion inside a helper returns from that helper only. The wrapper stops
        // load() as well, before the next line dereferences the root object of a view that may not
        // have come up.
        ASSERT_NO_FATAL_FAILURE(showView(screen, withState(state.get())));
        // A page built in stages has every section once it is no longer building.
        ASSERT_TRUE(runUntil([&] { return !view->rootObject()->property("building").toBool(); }, viewsGiveUp));
        // Visibility and layout settle with a drawn frame, so positions and screenshots taken
        // after load() belong to the finished page.
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
    }
    // Items a repeater made (the page's later sections) are found in the item tree only.
    QQuickItem *item(const QString &name) const {
        QQuickItem *found = child(name);
        return found ? found : treeItem(name);
    }
    // The area defaults to the onboarding one; the form and message tests pass "settings" instead.
    void screenshot(const QString &name, const QString &area = QStringLiteral("connect-onboarding")) {
        saveScreenshot(area, name);
    }

    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
};

// Follows a PIN both ways: from the radio into the field, then from an edit through the save
// button back into the radio's state. The last part changes the PIN type without saving.
TEST_F(SettingsViewsTest, BluetoothSettingsShowTheRadiosPinAndTheBannerAfterASave) {
    // Set ahead of load(), so that the page's first read of the radio already finds this PIN.
    radio.state().blePin = 123456;
    load(QStringLiteral("BluetoothSettingsScreen"),
         std::make_unique<BluetoothSettingsScreenState>(BluetoothSettingsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Bluetooth Settings"));
    QQuickItem *pinField = item(QStringLiteral("pinField"));
    ASSERT_TRUE(pinField);
    ASSERT_TRUE(runUntil([&] { return pinField->isVisible(); }, viewsGiveUp));
    EXPECT_TRUE(
        runUntil([&] { return pinField->property("text").toString() == QStringLiteral("123456"); }, viewsGiveUp))
        << pinField->property("text").toString().toStdString();
    // The digits stay hidden until shown; the toggle that shows them, and the
    // back arrow, are named by what they do.
    EXPECT_EQ(pinField->property("echoMode").toInt(), 2);
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("showPinButton"))), QStringLiteral("Show"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("backButton"))), QStringLiteral("Back"));
    EXPECT_FALSE(item(QStringLiteral("rebootBanner"))->isVisible());
    screenshot(QStringLiteral("bluetooth_settings_custom"));

    // Qt emits textEdited for a user's edits, not when the text is set from code. Without the
    // signal raised by hand the page's edit handler would not run, and the save would miss the new
    // digits.
    pinField->setProperty("text", QStringLiteral("222333"));
    QMetaObject::invokeMethod(pinField, "textEdited");
    // Loading has already sent this command, so the count is taken before the save. Comparing with
    // it shows that the save causes exactly one more read, however many came earlier.
    const qsizetype readsBefore = sent(22).size();
    QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("rebootBanner"))->isVisible(); }, viewsGiveUp));
    EXPECT_EQ(radio.state().blePin, 222333u);
    // The save reads the radio again; its answer is taken before the next step.
    ASSERT_TRUE(runUntil([&] { return sent(22).size() == readsBefore + 1; }, viewsGiveUp));
    roundTrip();
    screenshot(QStringLiteral("bluetooth_settings_saved"));

    // Random: the field goes away.
    QQuickItem *typeBox = item(QStringLiteral("pinTypeBox"));
    // As with the text, setting currentIndex from code does not emit activated, the signal for a
    // user's choice, so the index is set and the signal raised separately.
    typeBox->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(typeBox, "activated", Q_ARG(int, 1));
    EXPECT_TRUE(runUntil([&] { return !pinField->isVisible(); }, viewsGiveUp));
    screenshot(QStringLiteral("bluetooth_settings_random"));
    expectNoWarnings();
}

TEST_F(SettingsViewsTest, BugReportingShowsTheStoredSwitch) {
    load(QStringLiteral("BugReportingSettingsScreen"),
         std::make_unique<BugReportingSettingsScreenState>(BugReportingSettingsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Bug Reporting"));
    QQuickItem *row = item(QStringLiteral("autoReportRow"));
    ASSERT_TRUE(row);
    // Shown once the stored value is read.
    ASSERT_TRUE(runUntil([&] { return row->isVisible(); }, viewsGiveUp));
    // The test writes no value beforehand, so the ticked row is what the preference gives when it
    // has not been changed: reporting is on.
    EXPECT_TRUE(row->property("checked").toBool());
    QMetaObject::invokeMethod(row, "clicked");
    ASSERT_TRUE(runUntil([&] { return !row->property("checked").toBool(); }, viewsGiveUp));
    // The row alone could change without anything being stored, so the preference is read back
    // too.
    EXPECT_FALSE(await(Preferences::isAutoBugReportingEnabled().get()));
    screenshot(QStringLiteral("bug_reporting_settings"));
    expectNoWarnings();
}

// The form in its stages: every optional row before the device information,
// then the rows the radio's firmware has.
TEST_F(SettingsViewsTest, TheSettingsFormShowsItsRowsAsTheRadioTellsThem) {
    radio.state().firmwareProtocolVersion = 5;
    radio.ignore(22);
    // Only the device information goes unanswered: loading the view may
    // hold the event loop longer than a short time-out.
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    // The page becomes idle only after the unanswered request has run out. A short limit for this
    // one request keeps that wait brief, while the others keep time enough to be answered.
    timeouts.getDeviceInfo = 300ms;
    connection->setRequestTimeouts(timeouts);
    load(QStringLiteral("SettingsScreen"), std::make_unique<SettingsScreenState>(SettingsScreenState::Args{}));
    auto *screen = static_cast<SettingsScreenState *>(state.get());
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Settings"));
    // Idle with the self information loaded is the state to catch here: the device information has
    // timed out, so the page does not know the firmware version set above.
    ASSERT_TRUE(runUntil([&] { return screen->selfInfoLoaded() && screen->isIdle(); }, viewsGiveUp));
    // Rows that depend on the firmware version. The same list is checked three times: shown while
    // the version is unknown, hidden at version 5 and shown again at version 11.
    const QStringList gated = {QStringLiteral("advertLocationRow"), QStringLiteral("clientRepeatRow"),
                               QStringLiteral("networkHeader"), QStringLiteral("pathHashRow"),
                               QStringLiteral("defaultScopeField")};
    for (const QString &name : gated)
        EXPECT_TRUE(item(name)->isVisible()) << name.toStdString();
    EXPECT_EQ(item(QStringLiteral("frequencyField"))->property("text").toString(), QStringLiteral("869.525"));
    EXPECT_EQ(item(QStringLiteral("shownName"))->property("text").toString(), QStringLiteral("Fake Radio"));
    EXPECT_TRUE(testing_support::itemNamed(view->rootObject(), QStringLiteral("item_bluetooth_settings")));
    EXPECT_TRUE(testing_support::itemNamed(view->rootObject(), QStringLiteral("item_reboot")));
    screenshot(QStringLiteral("settings_before_device_info"), QStringLiteral("settings"));

    // The handler and the normal time-outs are both restored before the next load; otherwise the
    // device information would go unanswered again and loadAnswered() would wait in vain.
    radio.resetHandler(22);
    connection->setRequestTimeouts(testing_support::answeredTimeouts());
    // Loads the page afresh and waits until the device information is in. It also points screen at
    // the new state, since the old pointer dangles once load() has replaced the object.
    const auto loadAnswered = [&] {
        // The view goes before the state it shows.
        view.reset();
        load(QStringLiteral("SettingsScreen"), std::make_unique<SettingsScreenState>(SettingsScreenState::Args{}));
        screen = static_cast<SettingsScreenState *>(state.get());
        ASSERT_TRUE(runUntil([&] { return screen->deviceInfoLoaded() && screen->isIdle(); }, viewsGiveUp));
    };
    loadAnswered();
    for (const QString &name : gated)
        EXPECT_FALSE(item(name)->isVisible()) << name.toStdString();
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("storageCard"))->isVisible(); }, viewsGiveUp));
    EXPECT_EQ(item(QStringLiteral("channelsText"))->property("text").toString(), QStringLiteral("Channels: 0/8"));
    // The counts start beside the card's icon (its padding, the icon and the spacing).
    for (const char *counts : {"channelsText", "contactsText"}) {
        QQuickItem *text = item(QLatin1String(counts));
        // mapToItem gives the text's left edge in the card's coordinates. The sum is 52, so a text
        // starting at 52 passes and one starting at 53 fails.
        EXPECT_LE(text->mapToItem(item(QStringLiteral("countsCard")), QPointF()).x(), 12 + 24 + 16) << counts;
    }
    screenshot(QStringLiteral("settings_version_5"), QStringLiteral("settings"));

    // The changed version reaches the page with the device information, hence the fresh load that
    // follows.
    radio.state().firmwareProtocolVersion = 11;
    loadAnswered();
    for (const QString &name : gated)
        EXPECT_TRUE(item(name)->isVisible()) << name.toStdString();
    QObject *list = item(QStringLiteral("settingsList"));
    // Scrolls to the end: with a content height of 1500 and a list height of 800, contentY becomes
    // 700. The frame awaited next makes the screenshot show the new position.
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->property("height").toReal());
    ASSERT_NO_FATAL_FAILURE(waitForFrame());
    screenshot(QStringLiteral("settings_version_11_bottom"), QStringLiteral("settings"));
    expectNoWarnings();
}

// A fresh installation's values; a tap writes the opposite of what shows.
TEST_F(SettingsViewsTest, MessageSettingsShowTheStoredValues) {
    // This value comes from the radio, whereas the ticks checked below are preferences.
    radio.state().multiAcks = 1;
    load(QStringLiteral("MessageSettingsScreen"),
         std::make_unique<MessageSettingsScreenState>(MessageSettingsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Message Settings"));
    QQuickItem *direct = testing_support::itemNamed(view->rootObject(), QStringLiteral("directAttemptsBoxBox"));
    ASSERT_TRUE(direct);
    // The box can be there before the stored value has been read, so both conditions are awaited
    // together. Indexes count from 0, which makes 4 the fifth choice.
    ASSERT_TRUE(
        runUntil([&] { return direct->isVisible() && direct->property("currentIndex").toInt() == 4; }, viewsGiveUp));
    EXPECT_EQ(item(QStringLiteral("floodAttemptsBoxBox"))->property("currentIndex").toInt(), 4);
    // Waited for on its own, because the radio's answer may come later than the preferences.
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("multiAcksBoxBox"))->property("currentIndex").toInt() == 1; },
                         viewsGiveUp));
    // Each row's name with the tick it should have. The rows are read once, without a wait, so
    // they rely on the preferences having arrived by the time the attempts box shows its value.
    const std::pair<const char *, bool> ticks[] = {
        {"keepScreenOnRow", false}, {"autoFocusRow", false},    {"jumpToOldestRow", true},
        {"markDeliveredRow", true}, {"saveDraftsRow", true},    {"chatPreviewsRow", true},
        {"hopsRow", true},          {"pathHashSizesRow", true}, {"regionScopesRow", false},
    };
    for (const auto &[name, ticked] : ticks)
        EXPECT_EQ(item(QString::fromLatin1(name))->property("checked").toBool(), ticked) << name;
    screenshot(QStringLiteral("message_settings"), QStringLiteral("settings"));

    QMetaObject::invokeMethod(item(QStringLiteral("keepScreenOnRow")), "clicked");
    EXPECT_TRUE(
        runUntil([&] { return item(QStringLiteral("keepScreenOnRow"))->property("checked").toBool(); }, viewsGiveUp));
    // The tick may change before the write has landed, so each pass of the wait reads the
    // preference anew instead of trusting a single read.
    EXPECT_TRUE(
        runUntil([&] { return await(Preferences::shouldKeepScreenOnWhileViewingMessages().get()); }, viewsGiveUp));
    expectNoWarnings();
}

} // namespace
