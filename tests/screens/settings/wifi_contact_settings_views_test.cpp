#include "screens/onboard/onboard_fixture.h"

#include "preferences.h"
#include "screens/settings/contact_settings_screen_state.h"
#include "screens/settings/wifi_settings_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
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
constexpr auto kRadioViewsGiveUp = 20s;

// The Wi-Fi and contact settings under the test display, without a QML warning.
class RadioSettingsViewsTest : public OnboardFixture {
protected:
    void SetUp() override {
        OnboardFixture::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        // Items the view let go are deleted on a later turn, which these tests
        // do not give them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        warnings.reset();
        OnboardFixture::TearDown();
    }
    // Shows the view of `screen` with `screenState`, which it keeps.
    void load(const QString &screen, std::unique_ptr<QObject> screenState) {
        view.reset();
        state = std::move(screenState);
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 640);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kRadioViewsGiveUp));
    }
    QQuickItem *item(const QString &name) const { return testing_support::itemNamed(view->rootObject(), name); }
    bool shown(const QString &name) const {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    void screenshot(const QString &name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), kRadioViewsGiveUp));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("settings"), name));
    }
    void setWifiVariables(const QString &enabled) {
        radio.state().localCliValues = {{QStringLiteral("wifi.enabled"), enabled},
                                        {QStringLiteral("wifi.ssid"), QStringLiteral("Valley Net")},
                                        {QStringLiteral("wifi.pwd"), QStringLiteral("hidden words")},
                                        {QStringLiteral("wifi.status"), QStringLiteral("Connected")},
                                        {QStringLiteral("wifi.ip"), QStringLiteral("192.168.1.40")}};
    }
    std::unique_ptr<WifiSettingsScreenState> wifiState() {
        return std::make_unique<WifiSettingsScreenState>(WifiSettingsScreenState::Args{1h});
    }

    std::unique_ptr<WarningCapture> warnings;
    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
    std::unique_ptr<QQuickView> view;
};

TEST_F(RadioSettingsViewsTest, WifiSettingsInTheirStates) {
    // Loading: the radio has not answered yet. The unanswered read holds the
    // radio's command slot until it times out.
    radio.ignore(66);
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    timeouts.radioDefault = 5s;
    connection->setRequestTimeouts(timeouts);
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("WiFi Settings"));
    EXPECT_TRUE(shown(QStringLiteral("loadingIndicator")));
    EXPECT_FALSE(shown(QStringLiteral("notSupportedState")));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("backButton"))), QStringLiteral("Back"));
    screenshot(QStringLiteral("wifi_settings_loading"));
    radio.resetHandler(66);
    connection->setRequestTimeouts(testing_support::answeredTimeouts());

    // A radio without Wi-Fi.
    view.reset();
    state.reset();
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("notSupportedState")); }, kRadioViewsGiveUp));
    EXPECT_FALSE(shown(QStringLiteral("ssidField")));
    // The save stays offered.
    EXPECT_TRUE(shown(QStringLiteral("saveButton")));
    screenshot(QStringLiteral("wifi_settings_not_supported"));

    // The settings: the password hidden until shown.
    setWifiVariables(QStringLiteral("on"));
    view.reset();
    state.reset();
    load(QStringLiteral("WifiSettingsScreen"), wifiState());
    auto *screen = static_cast<WifiSettingsScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("ssidField")); }, kRadioViewsGiveUp));
    QQuickItem *password = item(QStringLiteral("passwordField"));
    EXPECT_EQ(item(QStringLiteral("ssidField"))->property("text").toString(), QStringLiteral("Valley Net"));
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("hidden words"));
    EXPECT_EQ(password->property("echoMode").toInt(), 2);
    EXPECT_TRUE(item(QStringLiteral("enabledRow"))->property("checked").toBool());
    EXPECT_EQ(item(QStringLiteral("statusField"))->property("text").toString(), QStringLiteral("Connected"));
    EXPECT_EQ(item(QStringLiteral("ipAddressField"))->property("text").toString(), QStringLiteral("192.168.1.40"));
    EXPECT_FALSE(shown(QStringLiteral("rebootBanner")));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("showPasswordButton"))), QStringLiteral("Show"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("copyAddressButton"))), QStringLiteral("Copy"));
    screenshot(QStringLiteral("wifi_settings"));
    item(QStringLiteral("showPasswordButton"))->setProperty("checked", true);
    EXPECT_EQ(password->property("echoMode").toInt(), 0);
    item(QStringLiteral("showPasswordButton"))->setProperty("checked", false);

    // A tap flips the switch in the state only; typing goes to the state.
    QMetaObject::invokeMethod(item(QStringLiteral("enabledRow")), "clicked");
    EXPECT_FALSE(screen->wifiEnabled());
    EXPECT_FALSE(item(QStringLiteral("enabledRow"))->property("checked").toBool());
    QQuickItem *ssid = item(QStringLiteral("ssidField"));
    ssid->setProperty("text", QStringLiteral("Ridge Net"));
    QMetaObject::invokeMethod(ssid, "textEdited");
    EXPECT_EQ(screen->ssid(), QStringLiteral("Ridge Net"));

    // Saved, the reboot declined: the banner stays.
    presenter.confirmAnswers = {false};
    QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && screen->isIdle(); }, kRadioViewsGiveUp));
    EXPECT_TRUE(shown(QStringLiteral("rebootBanner")));
    EXPECT_EQ(radio.state().localCliValues.value(QStringLiteral("wifi.ssid")), QStringLiteral("Ridge Net"));
    EXPECT_EQ(radio.state().localCliValues.value(QStringLiteral("wifi.enabled")), QStringLiteral("0"));
    screenshot(QStringLiteral("wifi_settings_reboot_banner"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

// The two forms of the auto-add rows, the hop limit's field and the two
// preferences, stored at once.
TEST_F(RadioSettingsViewsTest, ContactSettingsShowTheRowsTheRadioHas) {
    radio.state().manualAddContacts = 0;
    radio.state().autoAdd.reset();
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Contact Settings"));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("autoAddContactsRow")); }, kRadioViewsGiveUp));
    EXPECT_TRUE(item(QStringLiteral("autoAddContactsRow"))->property("checked").toBool());
    for (const char *hidden : {"autoAddAllRow", "chatUsersRow", "overwriteOldestRow", "maxHopsField", "autoAddDivider"})
        EXPECT_FALSE(shown(QString::fromLatin1(hidden))) << hidden;
    // Stored before the preferences are read, and after.
    EXPECT_TRUE(item(QStringLiteral("pullToRefreshRow"))->property("checked").toBool());
    EXPECT_TRUE(item(QStringLiteral("showPublicKeysRow"))->property("checked").toBool());
    screenshot(QStringLiteral("contact_settings_single_switch"));
    QMetaObject::invokeMethod(item(QStringLiteral("showPublicKeysRow")), "clicked");
    EXPECT_TRUE(
        runUntil([&] { return !await(Preferences::isContactsListShowPublicKeyEnabled().get()); }, kRadioViewsGiveUp));
    EXPECT_TRUE(runUntil([&] { return !item(QStringLiteral("showPublicKeysRow"))->property("checked").toBool(); },
                         kRadioViewsGiveUp));

    radio.state().manualAddContacts = 1;
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x05, 3};
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    auto *screen = static_cast<ContactSettingsScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("maxHopsField")); }, kRadioViewsGiveUp));
    EXPECT_FALSE(shown(QStringLiteral("autoAddContactsRow")));
    EXPECT_FALSE(shown(QStringLiteral("autoAddDivider")));
    EXPECT_FALSE(item(QStringLiteral("autoAddAllRow"))->property("checked").toBool());
    EXPECT_TRUE(item(QStringLiteral("autoAddSelectedRow"))->property("checked").toBool());
    EXPECT_TRUE(item(QStringLiteral("repeatersRow"))->property("checked").toBool());
    EXPECT_FALSE(item(QStringLiteral("chatUsersRow"))->property("checked").toBool());
    EXPECT_TRUE(item(QStringLiteral("overwriteOldestRow"))->property("checked").toBool());
    QQuickItem *field = item(QStringLiteral("maxHopsField"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("2"));
    EXPECT_EQ(testing_support::accessibleName(field), QStringLiteral("Auto Add Max Hops (0-63)"));
    EXPECT_TRUE(runUntil([&] { return !item(QStringLiteral("showPublicKeysRow"))->property("checked").toBool(); },
                         kRadioViewsGiveUp));
    screenshot(QStringLiteral("contact_settings"));

    // Choices change the form only.
    QMetaObject::invokeMethod(item(QStringLiteral("autoAddAllRow")), "clicked");
    EXPECT_TRUE(screen->autoAddAll());
    QMetaObject::invokeMethod(item(QStringLiteral("chatUsersRow")), "clicked");
    EXPECT_TRUE(screen->autoAddChat());
    field->setProperty("text", QStringLiteral("63"));
    QMetaObject::invokeMethod(field, "textEdited");
    EXPECT_EQ(screen->maxHopsText(), QStringLiteral("63"));
    roundTrip();
    EXPECT_TRUE(sent(58).isEmpty());
    QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return !sent(58).isEmpty() && screen->isIdle(); }, kRadioViewsGiveUp));
    EXPECT_EQ(sent(58).first().toHex(' '), "3a 07 40");

    // A radio without a hop byte: the divider instead of the field.
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x02, std::nullopt};
    load(QStringLiteral("ContactSettingsScreen"),
         std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{}));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("autoAddDivider")); }, kRadioViewsGiveUp));
    EXPECT_FALSE(shown(QStringLiteral("maxHopsField")));
    EXPECT_FALSE(shown(QStringLiteral("maxHopsHeading")));
    screenshot(QStringLiteral("contact_settings_without_hop_limit"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
