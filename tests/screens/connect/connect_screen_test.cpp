/*
 * Checks how the connect screen picks its tab from the stored preference, stores the tab a user
 * taps, and closes itself by id. The first two tests build the screen directly and run the event
 * loop before looking at it, as its preference work is asynchronous. They count the preference's
 * changed signals to tell a write from a value that was merely left alone. The last test goes
 * through the navigator, because closing depends on the screen's place on the stack.
 */
#include "connect_fixture.h"

#include "preferences.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::processEvents;

namespace {

class ConnectScreenTest : public ConnectFixture {};

TEST_F(ConnectScreenTest, TheRememberedTabIsSelectedOnceAndWrittenBack) {
    struct Case {
        const char *name;
        std::optional<QString> stored;
        // Index 0 is BLE, 1 is USB and 2 is WiFi. Nothing stored and unknown text both fall back
        // to 0.
        int expectedIndex;
        std::optional<QString> expectedStored;
        QString expectedTitle;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, 0, std::nullopt, QStringLiteral("Connect via BLE")},
        {"ble", QStringLiteral("ble"), 0, QStringLiteral("ble"), QStringLiteral("Connect via BLE")},
        {"usb", QStringLiteral("usb"), 1, QStringLiteral("usb"), QStringLiteral("Connect via USB")},
        {"wifi", QStringLiteral("wifi"), 2, QStringLiteral("wifi"), QStringLiteral("Connect via WiFi")},
        {"another text is kept", QStringLiteral("foo"), 0, QStringLiteral("foo"), QStringLiteral("Connect via BLE")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one preference, so what the previous case left has to go first.
        await(Preferences::lastSelectedConnectionTab().clear());
        if (c.stored) {
            // Something else written by the screen shows it wrote the value again.
            await(Preferences::lastSelectedConnectionTab().set(*c.stored));
        }
        std::vector<std::optional<QString>> written;
        // Connected after the case's own value is stored, so only the screen's writes are counted.
        // It is disconnected before `written`, which the lambda holds by reference, goes out of
        // scope.
        auto subscription = QObject::connect(&Preferences::lastSelectedConnectionTab(), &StringPreference::changed,
                                             [&written](std::optional<QString> value) { written.push_back(value); });
        ConnectScreenState screen({});
        processEvents();
        QObject::disconnect(subscription);
        EXPECT_EQ(screen.tabIndex(), c.expectedIndex);
        EXPECT_EQ(screen.getTitle(), c.expectedTitle);
        EXPECT_EQ(await(Preferences::lastSelectedConnectionTab().get()), c.expectedStored);
        // Index 0 is ambiguous, so there the text decides: "ble" is written back, "foo" is not.
        // Otherwise a non-zero index means a write, so "usb" gives one and nothing stored gives
        // none.
        const bool rewritten =
            c.stored && c.expectedIndex == 0 ? *c.stored == QStringLiteral("ble") : c.expectedIndex != 0;
        EXPECT_EQ(written.size(), rewritten ? 1u : 0u);
    }
}

TEST_F(ConnectScreenTest, TappingATabSelectsItAndStoresItEvenWhenAlreadySelected) {
    ConnectScreenState screen({});
    processEvents();
    int stores = 0;
    QObject::connect(&Preferences::lastSelectedConnectionTab(), &StringPreference::changed, &screen,
                     [&stores](std::optional<QString>) { ++stores; });
    screen.onWifiTabSelected();
    processEvents();
    EXPECT_EQ(screen.tabIndex(), 2);
    EXPECT_EQ(await(Preferences::lastSelectedConnectionTab().get()), QStringLiteral("wifi"));
    // The WiFi tab is already selected, yet this tap stores it again, which brings the count to 2.
    screen.onWifiTabSelected();
    processEvents();
    EXPECT_EQ(stores, 2);
    screen.onUsbTabSelected();
    processEvents();
    EXPECT_EQ(screen.getTitle(), QStringLiteral("Connect via USB"));
    EXPECT_EQ(await(Preferences::lastSelectedConnectionTab().get()), QStringLiteral("usb"));
}

// A tab closes its own screen only while it is on top; a second close does nothing.
TEST_F(ConnectScreenTest, ClosingTheScreenLeavesAScreenPushedOnTopAlone) {
    const quint64 id = openScreen();
    auto second = Navigator::instance().open<ConnectScreenState>({});
    // The second screen is on top, so nothing is popped, though the presenter is still told to
    // close its bars and dialogs.
    ConnectScreenState::closeScreen(id, true);
    EXPECT_EQ(navigator.stack.size(), 2u);
    EXPECT_FALSE(screenClosed);
    EXPECT_EQ(presenter.events, QStringList{QStringLiteral("closeAll")});

    navigator.closeTop();
    // With the second screen gone the same id is on top, so this call closes it and hands over
    // true.
    ConnectScreenState::closeScreen(id, true);
    processEvents();
    EXPECT_TRUE(screenClosed);
    EXPECT_EQ(screenResult, true);
    // The id is no longer on the stack, so this call finds nothing to close.
    ConnectScreenState::closeScreen(id, QVariant());
    EXPECT_TRUE(navigator.stack.empty());
}

} // namespace
