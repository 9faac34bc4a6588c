// The known-repeaters and suggested radio settings pages under the test
// display: they load without a QML warning and show their rows or their empty
// view; screenshots under build/screenshots/shared-elements/.
#include "api/api.h"
#include "api/api_test_fixture.h"
#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "modals/known_repeaters_bottom_sheet_state.h"
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"
#include "preferences.h"
#include "preferences/temporary_preference_store.h"
#include "support/drawn_frame.h"
#include "support/https_test_server.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Refers to the statically linked QML plugin, so that the linker keeps it and its module is
// registered. It has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::runUntil;

namespace {
// Loads real QML pages with real states, fed by a local web service and a temporary settings
// store. A test calls load(), waits on items found by name, takes a screenshot and at the end
// checks that no QML warning was captured.
class PickerViewsTest : public TemporaryPreferenceStore {
protected:
    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        api = std::make_unique<API>(api_test::options(server.url()));
        API::setInstanceForTesting(api.get());
    }
    void TearDown() override {
        // The page goes before its state, because its bindings still read `screenState`; the other
        // way round they would run against a deleted object. The API follows once no state can use
        // it.
        view.reset();
        state.reset();
        API::setInstanceForTesting(nullptr);
        TemporaryPreferenceStore::TearDown();
    }

    // Loads page `name` with `screenState`, which it keeps, and shows it.
    void load(const QString &name, std::unique_ptr<QObject> screenState) {
        // Set once per process, before any view loads.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // The same order when a second page is loaded: the old view is gone before the next line
        // replaces the state it shows.
        view.reset();
        state = std::move(screenState);
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Set before the source, because setSource creates the root item and initial properties
        // only take effect at that moment.
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(name)));
        // Pages from the resource system load at once, so the status is already final here. On
        // failure the captured warnings tell why.
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings.text();
        view->resize(420, 640);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
    }
    // Searches the whole item tree by objectName and gives null if there is no match. A page must
    // be loaded first.
    QQuickItem *item(const char *name) {
        return view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    int listCount() { return item("pickerList")->property("count").toInt(); }
    void shoot(const char *name) {
        // Grabbing before a frame has been drawn could save an empty picture.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
        view->grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("shared-elements"), QString::fromLatin1(name)));
    }

    // Declared first and so destroyed last: it also outlives the view and the state.
    WarningCapture warnings;
    testing_support::HttpsTestServer server;
    std::unique_ptr<API> api;
    // The shown page's state; it outlives the page.
    std::unique_ptr<QObject> state;
    std::unique_ptr<QQuickView> view;
};
} // namespace

TEST_F(PickerViewsTest, KnownRepeatersShowTheNodesOfTheHopOrTheEmptyView) {
    Contact hill;
    hill.publicKey = QByteArray::fromHex("a1b2") + QByteArray(30, '\x01');
    hill.type = 2;
    hill.advName = QStringLiteral("Hill Top");
    DiscoveredContact bridge;
    bridge.publicKey = QByteArray::fromHex("a1c3") + QByteArray(30, '\x02');
    bridge.type = 3;
    // The markup in the name ends up in the screenshot; no assertion covers how it is drawn.
    bridge.advName = QStringLiteral("Bridge <b>Lounge</b>");
    // Same key as `hill` under another name, so the three nodes passed in must give two rows.
    DiscoveredContact sameHill;
    sameHill.publicKey = hill.publicKey;
    sameHill.type = 2;
    sameHill.advName = QStringLiteral("Hill (discovered)");
    load(QStringLiteral("KnownRepeatersBottomSheet"),
         std::make_unique<KnownRepeatersBottomSheetState>(KnownRepeatersBottomSheetState::Args{
             .prefix = QByteArray::fromHex("a1"), .contacts = {hill}, .discovered = {bridge, sameHill}}));
    ASSERT_TRUE(runUntil([&] { return listCount() == 2; }));
    EXPECT_FALSE(item("emptyView")->isVisible());
    shoot("known-repeaters");

    load(QStringLiteral("KnownRepeatersBottomSheet"),
         std::make_unique<KnownRepeatersBottomSheetState>(
             KnownRepeatersBottomSheetState::Args{.prefix = QByteArray::fromHex("ff")}));
    EXPECT_TRUE(item("emptyView")->isVisible());
    shoot("known-repeaters-empty");
    // Checked at the end, so it covers both the filled and the empty page.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(PickerViewsTest, SuggestedSettingsShowTheFetchedPresetsOrOfferReload) {
    // The state sends its request as soon as it is created, so the reply has to be waiting by
    // then.
    server.enqueue(testing_support::ScriptedResponse::json(
        200, R"json({"config": {"suggested_radio_settings": {"info_message": "Choose the preset used near you.",
             "entries": [{"title": "EU/UK (Narrow)", "description": "869.618 MHz, SF8, BW 62.5 kHz",
                          "frequency": "869.618", "spreading_factor": "8", "bandwidth": "62.5", "coding_rate": "8"},
                         {"title": "USA/Canada (Recommended)", "description": "910.525 MHz, SF7, BW 62.5 kHz",
                          "frequency": "910.525", "spreading_factor": "7", "bandwidth": "62.5", "coding_rate": "5"}]}}})json"));
    load(QStringLiteral("SuggestedRadioSettingsSelectorBottomSheet"),
         std::make_unique<SuggestedRadioSettingsSelectorBottomSheetState>(
             SuggestedRadioSettingsSelectorBottomSheetState::Args{}));
    ASSERT_TRUE(runUntil([&] { return listCount() == 2; }));
    EXPECT_TRUE(item("infoBanner")->isVisible());
    shoot("suggested-radio-settings");

    // Offline with nothing stored: "No Suggested Settings" and its "Reload".
    testing_support::await(Preferences::configSuggestedRadioSettingsEntries().clear());
    // The banner text is stored apart from the presets, so both are cleared; otherwise the offline
    // page could still show the message from before.
    testing_support::await(Preferences::configSuggestedRadioSettingsInfoMessage().clear());
    api = std::make_unique<API>(
        api_test::options(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
    API::setInstanceForTesting(api.get());
    auto offline = std::make_unique<SuggestedRadioSettingsSelectorBottomSheetState>(
        SuggestedRadioSettingsSelectorBottomSheetState::Args{});
    // Kept because load() takes over the ownership. The fixture holds the state until the next
    // load or TearDown, so the pointer stays valid for the rest of the test.
    auto *picker = offline.get();
    load(QStringLiteral("SuggestedRadioSettingsSelectorBottomSheet"), std::move(offline));
    // Waits for the request to fail, so that the empty view is the final outcome and not a passing
    // state before the answer.
    ASSERT_TRUE(runUntil([&] { return picker->isIdle(); }));
    EXPECT_TRUE(item("emptyView")->isVisible());
    EXPECT_FALSE(item("infoBanner")->isVisible());
    shoot("suggested-radio-settings-offline");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
