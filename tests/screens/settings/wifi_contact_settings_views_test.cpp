/*
 * Takes the Wi-Fi and contact settings pages through the forms they have for different radios, and
 * checks what a save sends or writes. A test changes the fake radio's state, loads the page again
 * with a new screen state and waits for an item that marks the expected form. Wi-Fi edits and the
 * auto-add choices stay in the screen state until the save button is clicked, while the public key
 * preference is stored at once. Each load drops the old view before the old state, because the
 * view still reads from it.
 */
#include "screens/onboard/onboard_fixture.h"

#include "preferences.h"
#include "screens/settings/contact_settings_screen_state.h"
#include "screens/settings/wifi_settings_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// The Wi-Fi and contact settings under the test display, without a QML warning.
class RadioSettingsViewsTest : public testing_support::ViewTest<OnboardFixture> {
protected:
    // Shows the view of `screen` with `screenState`, which it keeps.
    void load(const QString &screen, std::unique_ptr<QObject> screenState) {
        view.reset();
        state = std::move(screenState);
        // Returns without waiting for the radio's answers. The Wi-Fi test needs this to see the
        // loading indicator; elsewhere the tests wait themselves for the item they expect.
        showView(screen, withState(state.get()));
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("settings"), name); }
    void setWifiVariables(const QString &enabled) {
        // Replaces the whole map, so values set or saved earlier do not carry over. Until this is
        // called the test has given the radio no Wi-Fi values, which is what the "not supported"
        // stage uses.
        radio.state().localCliValues = {{QStringLiteral("wifi.enabled"), enabled},
                                        {QStringLiteral("wifi.ssid"), QStringLiteral("Valley Net")},
                                        {QStringLiteral("wifi.pwd"), QStringLiteral("hidden words")},
                                        {QStringLiteral("wifi.status"), QStringLiteral("Connected")},
                                        {QStringLiteral("wifi.ip"), QStringLiteral("192.168.1.40")}};
    }
    std::unique_ptr<WifiSettingsScreenState> wifiState() {
        return std::make_unique<WifiSettingsScreenState>(WifiSettingsScreenState::Args{1h});
    }

    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
};

TEST_F(RadioSettingsViewsTest, WifiSettingsInTheirStates) {
    // Loading: the radio has not answered yet. The unanswered read holds the
    // radio's command slot until it times out.
    radio.ignore(66);
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    // Long enough for the page to be still loading while the checks and the screenshot run, yet
    // bounded, since the next page's read has to wait for the same command slot.
    timeouts.radioDefault = 5s;
    connection->setRequestTimeouts(timeouts);
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("WiFi Settings"));
    EXPECT_TRUE(treeItemShown(QStringLiteral("loadingIndicator")));
    EXPECT_FALSE(treeItemShown(QStringLiteral("notSupportedState")));
    EXPECT_EQ(testing_support::accessibleName(treeItem(QStringLiteral("backButton"))), QStringLiteral("Back"));
    screenshot(QStringLiteral("wifi_settings_loading"));
    // Answers and time-outs go back to normal before the next load, or that page would stay in its
    // loading form too.
    radio.resetHandler(66);
    connection->setRequestTimeouts(testing_support::answeredTimeouts());

    // A radio without Wi-Fi.
    view.reset();
    // load() would replace the state by itself, but its argument is built before its body runs.
    // Resetting here makes sure the old state is gone before wifiState() creates the next one.
    state.reset();
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    // Waiting for the message first gives the check on the missing field its meaning: during
    // loading the field could be absent for another reason.
    ASSERT_TRUE(runUntil([&] { return treeItemShown(QStringLiteral("notSupportedState")); }, viewsGiveUp));
    EXPECT_FALSE(treeItemShown(QStringLiteral("ssidField")));
    // The save stays offered.
    EXPECT_TRUE(treeItemShown(QStringLiteral("saveButton")));
    screenshot(QStringLiteral("wifi_settings_not_supported"));

    // The settings: the password hidden until shown.
    setWifiVariables(QStringLiteral("on"));
    view.reset();
    state.reset();
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    // state is held as a plain QObject. The cast holds because the load above has just stored a
    // WifiSettingsScreenState, and the pointer is good until the next load or reset.
    auto *screen = static_cast<WifiSettingsScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return treeItemShown(QStringLiteral("ssidField")); }, viewsGiveUp));
    QQuickItem *password = treeItem(QStringLiteral("passwordField"));
    EXPECT_EQ(treeItem(QStringLiteral("ssidField"))->property("text").toString(), QStringLiteral("Valley Net"));
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("hidden words"));
    // In Qt Quick's TextInput, echo mode 2 is Password and 0, expected further down, is Normal.
    // The text property holds the real words in either mode, which is why the check above can read
    // them.
    EXPECT_EQ(password->property("echoMode").toInt(), 2);
    EXPECT_TRUE(treeItem(QStringLiteral("enabledRow"))->property("checked").toBool());
    EXPECT_EQ(treeItem(QStringLiteral("statusField"))->property("text").toString(), QStringLiteral("Connected"));
    EXPECT_EQ(treeItem(QStringLiteral("ipAddressField"))->property("text").toString(), QStringLiteral("192.168.1.40"));
    EXPECT_FALSE(treeItemShown(QStringLiteral("rebootBanner")));
    EXPECT_EQ(testing_support::accessibleName(treeItem(QStringLiteral("showPasswordButton"))), QStringLiteral("Show"));
    EXPECT_EQ(testing_support::accessibleName(treeItem(QStringLiteral("copyAddressButton"))), QStringLiteral("Copy"));
    screenshot(QStringLiteral("wifi_settings"));
    // The field's echo mode follows the button's checked property directly, so no wait is needed.
    // The button is set back afterwards to leave the password hidden for the later screenshot.
    treeItem(QStringLiteral("showPasswordButton"))->setProperty("checked", true);
    EXPECT_EQ(password->property("echoMode").toInt(), 0);
    treeItem(QStringLiteral("showPasswordButton"))->setProperty("checked", false);

    // A tap flips the switch in the state only; typing goes to the state.
    QMetaObject::invokeMethod(treeItem(QStringLiteral("enabledRow")), "clicked");
    EXPECT_FALSE(screen->wifiEnabled());
    EXPECT_FALSE(treeItem(QStringLiteral("enabledRow"))->property("checked").toBool());
    QQuickItem *ssid = treeItem(QStringLiteral("ssidField"));
    ssid->setProperty("text", QStringLiteral("Ridge Net"));
    // Setting the text from code does not emit textEdited, so the signal is raised by hand to
    // carry the new name into the state.
    QMetaObject::invokeMethod(ssid, "textEdited");
    EXPECT_EQ(screen->ssid(), QStringLiteral("Ridge Net"));

    // Saved, the reboot declined: the banner stays.
    presenter.confirmAnswers = {false};
    QMetaObject::invokeMethod(treeItem(QStringLiteral("saveButton")), "clicked");
    // One confirmation shows that the question was asked, and idle shows that the save has
    // finished. Checking after the first alone could look at the radio in the middle of the save.
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && screen->isIdle(); }, viewsGiveUp));
    EXPECT_TRUE(treeItemShown(QStringLiteral("rebootBanner")));
    EXPECT_EQ(radio.state().localCliValues.value(QStringLiteral("wifi.ssid")), QStringLiteral("Ridge Net"));
    // The page reads "on" as enabled but writes the switch as a digit, so the value is "0" here
    // and not "off".
    EXPECT_EQ(radio.state().localCliValues.value(QStringLiteral("wifi.enabled")), QStringLiteral("0"));
    screenshot(QStringLiteral("wifi_settings_reboot_banner"));
    expectNoWarnings();
}

// The two forms of the auto-add rows, the hop limit's field and the two
// preferences, stored at once.
TEST_F(RadioSettingsViewsTest, ContactSettingsShowTheRowsTheRadioHas) {
    // Zero means that contacts are not added by hand, so the automatic switch below shows the
    // opposite and is ticked. With no autoAdd value the page falls back to that single switch.
    radio.state().manualAddContacts = 0;
    radio.state().autoAdd.reset();
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Contact Settings"));
    ASSERT_TRUE(runUntil([&] { return treeItemShown(QStringLiteral("autoAddContactsRow")); }, viewsGiveUp));
    EXPECT_TRUE(treeItem(QStringLiteral("autoAddContactsRow"))->property("checked").toBool());
    // These belong to the detailed form, which needs the radio's autoAdd value.
    for (const char *hidden : {"autoAddAllRow", "chatUsersRow", "overwriteOldestRow", "maxHopsField", "autoAddDivider"})
        EXPECT_FALSE(treeItemShown(QString::fromLatin1(hidden))) << hidden;
    // Stored before the preferences are read, and after.
    EXPECT_TRUE(treeItem(QStringLiteral("pullToRefreshRow"))->property("checked").toBool());
    EXPECT_TRUE(treeItem(QStringLiteral("showPublicKeysRow"))->property("checked").toBool());
    screenshot(QStringLiteral("contact_settings_single_switch"));
    // No save follows this tap: the preference has to change by itself, and the row then has to
    // show it.
    QMetaObject::invokeMethod(treeItem(QStringLiteral("showPublicKeysRow")), "clicked");
    EXPECT_TRUE(runUntil([&] { return !await(Preferences::isContactsListShowPublicKeyEnabled().get()); }, viewsGiveUp));
    EXPECT_TRUE(runUntil([&] { return !treeItem(QStringLiteral("showPublicKeysRow"))->property("checked").toBool(); },
                         viewsGiveUp));

    radio.state().manualAddContacts = 1;
    // The flags 0x05 leave 0x02 clear, which is why the chat users row is unticked below while
    // repeaters and overwrite are ticked. The second value is the hop byte, one more than the
    // limit shown: 3 appears as 2.
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x05, 3};
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    auto *screen = static_cast<ContactSettingsScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return treeItemShown(QStringLiteral("maxHopsField")); }, viewsGiveUp));
    EXPECT_FALSE(treeItemShown(QStringLiteral("autoAddContactsRow")));
    EXPECT_FALSE(treeItemShown(QStringLiteral("autoAddDivider")));
    // With manual adding on, "selected" is the ticked choice and "all" is not.
    EXPECT_FALSE(treeItem(QStringLiteral("autoAddAllRow"))->property("checked").toBool());
    EXPECT_TRUE(treeItem(QStringLiteral("autoAddSelectedRow"))->property("checked").toBool());
    EXPECT_TRUE(treeItem(QStringLiteral("repeatersRow"))->property("checked").toBool());
    EXPECT_FALSE(treeItem(QStringLiteral("chatUsersRow"))->property("checked").toBool());
    EXPECT_TRUE(treeItem(QStringLiteral("overwriteOldestRow"))->property("checked").toBool());
    QQuickItem *field = treeItem(QStringLiteral("maxHopsField"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("2"));
    EXPECT_EQ(testing_support::accessibleName(field), QStringLiteral("Auto Add Max Hops (0-63)"));
    // The tap made on the first page is still stored, so a newly built state has to read it back
    // as off.
    EXPECT_TRUE(runUntil([&] { return !treeItem(QStringLiteral("showPublicKeysRow"))->property("checked").toBool(); },
                         viewsGiveUp));
    screenshot(QStringLiteral("contact_settings"));

    // Choices change the form only.
    QMetaObject::invokeMethod(treeItem(QStringLiteral("autoAddAllRow")), "clicked");
    EXPECT_TRUE(screen->autoAddAll());
    QMetaObject::invokeMethod(treeItem(QStringLiteral("chatUsersRow")), "clicked");
    EXPECT_TRUE(screen->autoAddChat());
    // The upper end of the range named in the field's label, chosen so that the save below tests
    // the largest limit.
    field->setProperty("text", QStringLiteral("63"));
    QMetaObject::invokeMethod(field, "textEdited");
    EXPECT_EQ(screen->maxHopsText(), QStringLiteral("63"));
    // Gives a command sent by mistake the time to arrive; without it the empty list on the next
    // line would prove little.
    roundTrip();
    EXPECT_TRUE(sent(58).isEmpty());
    QMetaObject::invokeMethod(treeItem(QStringLiteral("saveButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return !sent(58).isEmpty() && screen->isIdle(); }, viewsGiveUp));
    // The first byte is the command, 58 or 0x3a. The flags 0x05 gain 0x02 for the chat users and
    // become 0x07, and the limit 63 goes out as 64, or 0x40.
    EXPECT_EQ(sent(58).first().toHex(' '), "3a 07 40");

    // A radio without a hop byte: the divider instead of the field.
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x02, std::nullopt};
    // This load destroys the state that screen points to, so the pointer must not be used from
    // here on.
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    // The divider is awaited first, so that the missing hop field and heading are checked on a
    // loaded page and not on one still waiting for the radio.
    ASSERT_TRUE(runUntil([&] { return treeItemShown(QStringLiteral("autoAddDivider")); }, viewsGiveUp));
    EXPECT_FALSE(treeItemShown(QStringLiteral("maxHopsField")));
    EXPECT_FALSE(treeItemShown(QStringLiteral("maxHopsHeading")));
    screenshot(QStringLiteral("contact_settings_without_hop_limit"));
    expectNoWarnings();
}

} // namespace
