/*
 * Shows the settings tool screens in a QML view against a fake radio, checks which named items are
 * on display and saves a screenshot of each state. A test builds a screen state and gives it to
 * load(), which keeps it and binds the view to it; the test then acts through that object or by
 * invoking a control's signal. Results from the radio and the database arrive later, so a test
 * polls with runUntil before it asserts on them. Radio state, stored rows and presenter answers
 * therefore have to be in place before the load or click that uses them. Each test ends by
 * checking that QML gave no warnings.
 */
#include "settings_tools_fixture.h"

#include "database/rows/transport_key_util.h"
#include "manager/configuration_export.h"
#include "preferences.h"
#include "screens/settings/companion_setup_screen_state.h"
#include "screens/settings/export_configuration_screen_state.h"
#include "screens/settings/factory_reset_screen_state.h"
#include "screens/settings/import_configuration_screen_state.h"
#include "screens/settings/language_selector_screen_state.h"
#include "screens/settings/local_command_line_screen_state.h"
#include "screens/settings/manage_identity_key_screen_state.h"
#include "screens/settings/purge_data_screen_state.h"
#include "screens/settings/regions/add_region_screen_state.h"
#include "screens/settings/regions/discover_regions_screen_state.h"
#include "screens/settings/regions/region_selector_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/item_tree.h"
#include "support/view_test.h"
#include "support/window_activation.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// A statically linked QML plugin has to be referenced somewhere, or the linker may drop it and the
// screens' module is not found. The macro declares a symbol defined by the plugin, so it stays at
// global scope, outside the unnamed namespace below.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::runUntil;

namespace {

// The settings tools under the test display, without a QML warning, their
// controls named for a screen reader.
class SettingsToolsViewsTest : public testing_support::ViewTest<SettingsToolsFixture> {
protected:
    // The order matters: the view's bindings read the state, so the view goes first. The state
    // goes before the base teardown, which drops the database and the connection that it may still
    // be using.
    void TearDown() override {
        view.reset();
        state.reset();
        ViewTest::TearDown();
    }
    // Shows the view of `screen` with `screenState`, which it keeps, and
    // makes its window the active one.
    void load(const QString &screen, std::unique_ptr<QObject> screenState) {
        // The assignment below destroys the previous state, so the old view must be gone by then
        // or its bindings would refer to a deleted object.
        view.reset();
        state = std::move(screenState);
        // A fatal assertion only leaves the function it is in. The macro makes load() return as
        // well, before the next line dereferences the view. The view gets a plain pointer;
        // ownership stays with the member.
        ASSERT_NO_FATAL_FAILURE(showView(screen, withState(state.get())));
        // Qt Quick gives an item active focus only in a focused window, and the Add Region test
        // waits for exactly that on its name field.
        ASSERT_TRUE(testing_support::activate(*view));
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
    }
    // The pointer belongs to the view now loaded, so don't keep it across another load().
    QQuickItem *item(const QString &name) const { return treeItem(name); }
    // Whether an item of that name is shown (one of a list's rows, say).
    bool shown(const QString &name) const {
        // Answers for this moment without waiting. Where an item appears only after a reply or a
        // query, the caller wraps this in runUntil.
        return !testing_support::shownItemsNamed(view->rootObject(), name).isEmpty();
    }
    // Waits for the next frame, checks the screen reader's view and saves it.
    void screenshot(const QString &name) {
        // Without a fresh frame the picture could still show the state before the last change.
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
        expectNoAccessibilityProblems(name);
        saveScreenshot(QStringLiteral("screens/settings"), name);
    }
    // The key is derived from the name, so pass the name with its leading '#', as it is to be
    // stored. The write is awaited, so a screen loaded afterwards finds the row.
    void storeRegion(const QString &name) {
        await(database->upsertRegionTransportKey(TransportKeyUtil::getHashtagRegionKey(name), name));
    }

    // Owns the object the view is bound to. It is held as a QObject so that one member fits every
    // screen; a test casts it back to the type it has just loaded. Members of this class are
    // destroyed before those of the base, where the view lives, which is why TearDown() resets
    // both by hand.
    std::unique_ptr<QObject> state;
};

// The empty state needs a database without regions, so the rows are stored only after its
// screenshot, and the screen is then loaded again.
TEST_F(SettingsToolsViewsTest, RegionSelectorInItsStates) {
    // Nothing stored: the empty state offers Add Region.
    load(QStringLiteral("RegionSelectorScreen"),
         std::make_unique<RegionSelectorScreenState>(RegionSelectorScreen::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Select Region"));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("noRegions")); }, giveUp));
    EXPECT_FALSE(shown(QStringLiteral("regionList")));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("addButton"))), QStringLiteral("Add Region"));
    screenshot(QStringLiteral("region_selector_empty"));

    // Stored regions, the current scope marked and the radio's default badged.
    radio.state().firmwareProtocolVersion = 11;
    // The radio names its default without the '#', while the stored region is "#north". The badge
    // awaited below depends on the two being matched.
    radio.state().defaultFloodScopeName = QStringLiteral("north");
    for (const char *name : {"#north", "#alps", "#South-coast"})
        storeRegion(QString::fromLatin1(name));
    load(QStringLiteral("RegionSelectorScreen"),
         std::make_unique<RegionSelectorScreenState>(RegionSelectorScreen::Args{QStringLiteral("#alps")}));
    // Fetched after load(), because each load destroys the state before it and would leave an
    // older pointer dangling.
    auto *selector = static_cast<RegionSelectorScreenState *>(state.get());
    // Three rows for the three names stored above. The idle check is there as well, since rows can
    // be listed while other work is still running.
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 3 && selector->isIdle(); }, giveUp));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("defaultBadge")); }, giveUp));
    EXPECT_TRUE(shown(QStringLiteral("regionList")));
    EXPECT_FALSE(shown(QStringLiteral("noRegions")));
    screenshot(QStringLiteral("region_selector"));

    // A search that finds nothing offers to clear it.
    selector->setSearchText(QStringLiteral("zz"));
    // None of the three names contains "zz", so the list goes from three rows to none. This is a
    // different item from noRegions, which stands for an empty database.
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("noResults")); }, giveUp));
    EXPECT_FALSE(shown(QStringLiteral("regionList")));
    screenshot(QStringLiteral("region_selector_no_results"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, AddRegionShowsTheFieldWithItsCounter) {
    load(QStringLiteral("AddRegionScreen"), std::make_unique<AddRegionScreenState>(AddRegionScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Add Region"));
    QQuickItem *field = item(QStringLiteral("nameField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("maximumLength").toInt(), 30);
    // Nothing clicks the field: the screen has to give it the focus by itself.
    EXPECT_TRUE(runUntil([&] { return field->hasActiveFocus(); }, giveUp));
    field->setProperty("text", QStringLiteral("north-coast"));
    // Qt emits textEdited for a user's typing, not when the text is set from code, so the signal
    // is raised by hand. The handler runs within this call, which is why the state's name can be
    // compared on the next line.
    QMetaObject::invokeMethod(field, "textEdited");
    EXPECT_EQ(static_cast<AddRegionScreenState *>(state.get())->name(), QStringLiteral("north-coast"));
    screenshot(QStringLiteral("add_region"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, LanguageSelectorMarksTheStoredLanguage) {
    // Stored and awaited before the load, so that the selector finds "de" when it reads the
    // preference.
    await(Preferences::appLanguage().set(QStringLiteral("de")));
    std::optional<QString> chosen = QStringLiteral("unset");
    load(QStringLiteral("LanguageSelectorScreen"),
         std::make_unique<LanguageSelectorScreenState>(
             LanguageSelectorScreenState::Args{[&](std::optional<QString> tag) { chosen = std::move(tag); }}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Select Language"));
    auto *selector = static_cast<LanguageSelectorScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return selector->isIdle(); }, giveUp));
    screenshot(QStringLiteral("language_selector"));
    selector->setSearchText(QStringLiteral("cn"));
    // The row count shows that the filter has been applied; a screenshot taken sooner could still
    // hold the full list.
    ASSERT_TRUE(runUntil([&] { return selector->languages()->rowCount() == 2; }, giveUp));
    screenshot(QStringLiteral("language_selector_search"));
    expectNoWarnings();
}

// The firmware protocol version decides the state: 7 leads to updateRequired and 13 to idleState.
// The test doesn't pin down where between them the limit lies.
TEST_F(SettingsToolsViewsTest, DiscoverRegionsInItsStates) {
    radio.state().firmwareProtocolVersion = 7;
    load(QStringLiteral("DiscoverRegionsScreen"),
         std::make_unique<DiscoverRegionsScreenState>(DiscoverRegionsScreenState::Args{}));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("updateRequired")); }, giveUp));
    screenshot(QStringLiteral("discover_regions_update_required"));

    // The node reports two regions and only "#alps" is stored, so the result has one region
    // already added and one still to add. That gives a count of 2 together with an addedButton.
    radio.state().firmwareProtocolVersion = 13;
    FakeRadioDiscoverableNode node;
    node.publicKey = QByteArray(32, '\x21');
    node.regionNames = {QStringLiteral("north"), QStringLiteral("#alps")};
    radio.state().discoverableNodes = {node};
    storeRegion(QStringLiteral("#alps"));
    load(QStringLiteral("DiscoverRegionsScreen"),
         std::make_unique<DiscoverRegionsScreenState>(DiscoverRegionsScreenState::Args{}));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("idleState")); }, giveUp));
    screenshot(QStringLiteral("discover_regions_idle"));
    auto *screen = static_cast<DiscoverRegionsScreenState *>(state.get());
    // Shortens the listening time to keep the test quick. It has to be set before discover()
    // starts the run.
    screen->setDiscoveryDuration(std::chrono::milliseconds(200));
    screen->discover();
    ASSERT_TRUE(runUntil([&] { return screen->count() == 2 && shown(QStringLiteral("addedButton")); }, giveUp));
    EXPECT_TRUE(shown(QStringLiteral("countBanner")));
    // The results can be listed before this button appears, so it gets its own wait.
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("refreshButton")); }, giveUp));
    screenshot(QStringLiteral("discover_regions_found"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, IdentityKeyHiddenThenRevealed) {
    load(QStringLiteral("ManageIdentityKeyScreen"),
         std::make_unique<ManageIdentityKeyScreenState>(ManageIdentityKeyScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Manage Identity Key"));
    auto *screen = static_cast<ManageIdentityKeyScreenState *>(state.get());
    // Invoking the signal runs the button's handler without a mouse event, so the test doesn't
    // depend on where the button lies.
    QMetaObject::invokeMethod(item(QStringLiteral("exportButton")), "clicked");
    // Polls for the whole text of 128 characters, so an empty key text doesn't end the wait.
    ASSERT_TRUE(runUntil([&] { return screen->keyText().size() == 128; }, giveUp));
    // Hidden and revealed are two separate items, not one field that changes its mode, so each
    // check looks at both names.
    EXPECT_TRUE(shown(QStringLiteral("obscuredKeyField")));
    EXPECT_FALSE(shown(QStringLiteral("keyField")));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("revealButton"))), QStringLiteral("Show"));
    screenshot(QStringLiteral("identity_key_hidden"));
    QMetaObject::invokeMethod(item(QStringLiteral("revealButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("keyField")); }, giveUp));
    // The revealed field must show the state's key text unchanged, not a shortened or grouped
    // form.
    EXPECT_EQ(item(QStringLiteral("keyField"))->property("text").toString(), screen->keyText());
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("revealButton"))), QStringLiteral("Hide"));
    screenshot(QStringLiteral("identity_key_revealed"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, PurgeDataShowsItsProgressInTheRow) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1)};
    // Set before the purge starts. If the radio answered, the single removal could finish and the
    // busy row be gone before the screenshot.
    radio.ignore(15);
    load(QStringLiteral("PurgeDataScreen"), std::make_unique<PurgeDataScreenState>(PurgeDataScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Purge Data"));
    screenshot(QStringLiteral("purge_data"));
    // Two answers, for two questions in turn. The purge goes ahead although the first is false, so
    // only the second is the consent to delete.
    presenter.confirmAnswers = {false, true};
    auto *screen = static_cast<PurgeDataScreenState *>(state.get());
    screen->purgeContacts();
    // The radio leaves the removal unanswered: the row stays busy on it.
    ASSERT_TRUE(runUntil([&] { return screen->rowSubtitle() == QStringLiteral("Deleting contact: (1/1)"); }, giveUp));
    EXPECT_EQ(item(QStringLiteral("purgeContactsRow"))->property("title").toString(),
              QStringLiteral("Purging Contacts"));
    screenshot(QStringLiteral("purge_data_busy"));
    expectNoWarnings();
}

// Two independent screens share this test; the second load replaces the first view and state.
TEST_F(SettingsToolsViewsTest, FactoryResetAndCommandLineFrames) {
    load(QStringLiteral("FactoryResetScreen"),
         std::make_unique<FactoryResetScreenState>(FactoryResetScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Factory Reset"));
    EXPECT_TRUE(shown(QStringLiteral("factoryResetButton")));
    screenshot(QStringLiteral("factory_reset"));

    // Both rows are written before the screen opens, so the history shown comes from the database
    // and no command has to be sent to the radio.
    await(database->insertLocalCommandLineMessage(QStringLiteral("ver"), true));
    await(database->insertLocalCommandLineMessage(QStringLiteral("v1.0.0"), false));
    load(QStringLiteral("LocalCommandLineScreen"),
         std::make_unique<LocalCommandLineScreenState>(LocalCommandLineScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Command Line"));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("commandLineMenu"))),
              QStringLiteral("Delete Command History"));
    // Waits for the text itself, because the window can be up before the stored rows have been
    // read.
    ASSERT_TRUE(runUntil(
        [&] { return testing_support::shownTexts(view->rootObject()).contains(QLatin1String("v1.0.0")); }, giveUp));
    screenshot(QStringLiteral("local_command_line"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, ExportConfigurationSectionsThenLoading) {
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x03, 4};
    load(QStringLiteral("ExportConfigurationScreen"),
         std::make_unique<ExportConfigurationScreenState>(ExportConfigurationScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Export Config"));
    auto *screen = static_cast<ExportConfigurationScreenState *>(state.get());
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("sectionList")) && screen->isIdle(); }, giveUp));
    EXPECT_EQ(testing_support::shownItemsNamed(view->rootObject(), QStringLiteral("sectionRow")).size(), 9);
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("exportButton"))), QStringLiteral("Export Config"));
    QMetaObject::invokeMethod(item(QStringLiteral("selectAllButton")), "clicked");
    // The click is handled within the call above, so the selection can be compared without
    // waiting.
    EXPECT_TRUE(screen->selection() == ConfigurationSelection::all());
    screenshot(QStringLiteral("export_configuration"));

    // Without a radio the configuration never loads: the indicator stays.
    ConnectionManager::setCurrentConnection(nullptr);
    load(QStringLiteral("ExportConfigurationScreen"),
         std::make_unique<ExportConfigurationScreenState>(ExportConfigurationScreenState::Args{}));
    // Idle means that the attempt to load is over. Without this wait the indicator below could
    // simply belong to a load still in progress, and the check would prove nothing.
    ASSERT_TRUE(runUntil([&] { return static_cast<ExportConfigurationScreenState *>(state.get())->isIdle(); }, giveUp));
    EXPECT_TRUE(shown(QStringLiteral("loadingIndicator")));
    EXPECT_FALSE(shown(QStringLiteral("sectionList")));
    screenshot(QStringLiteral("export_configuration_loading"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, ImportConfigurationFileChoiceThenSections) {
    load(QStringLiteral("ImportConfigurationScreen"),
         std::make_unique<ImportConfigurationScreenState>(ImportConfigurationScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Import Config"));
    EXPECT_TRUE(shown(QStringLiteral("fileChoice")));
    EXPECT_EQ(testing_support::accessibleName(item(QStringLiteral("actionButton"))), QStringLiteral("Select File"));
    screenshot(QStringLiteral("import_configuration_file_choice"));

    // Fields left unset are absent from the file and get no row. Four are filled, name, radio
    // settings, channels and region keys, which gives the four rows expected below.
    CompanionConfig config;
    config.name = QStringLiteral("Hilltop");
    config.radioSettings = RadioSettings{869525, 250000, 11, 5, 22};
    // An empty list is not the same as an unset one: the section is still offered, as "Channels
    // (0)".
    config.channels = QList<companion_config::Channel>{};
    config.regionTransportKeys = QList<companion_config::RegionTransportKey>{{}};
    const QString path = folder.filePath(QStringLiteral("import.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ConfigurationExport::encode(config));
    // Closing flushes the buffered bytes to disk, so the screen reads a complete file.
    file.close();
    // The presenter stands in for the file dialog, so its answer has to be queued before the click
    // that asks for it.
    presenter.openFileAnswers = {path};
    QMetaObject::invokeMethod(item(QStringLiteral("actionButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("sectionList")); }, giveUp));
    EXPECT_EQ(testing_support::shownItemsNamed(view->rootObject(), QStringLiteral("sectionRow")).size(), 4);
    EXPECT_TRUE(testing_support::shownTexts(view->rootObject()).contains(QLatin1String("Channels (0)")));
    auto *screen = static_cast<ImportConfigurationScreenState *>(state.get());
    screen->setSelected(int(ConfigurationSelection::Section::Name), true);
    screenshot(QStringLiteral("import_configuration"));
    expectNoWarnings();
}

TEST_F(SettingsToolsViewsTest, CompanionSetupInItsStates) {
    load(QStringLiteral("CompanionSetupScreen"),
         std::make_unique<CompanionSetupScreenState>(CompanionSetupScreenState::Args{}));
    EXPECT_EQ(view->rootObject()->property("title").toString(), QStringLiteral("Device Setup"));
    // Checked without waiting: with no setup in its arguments, the screen has nothing to load
    // before it can decide.
    EXPECT_TRUE(shown(QStringLiteral("invalidSetup")));
    EXPECT_FALSE(shown(QStringLiteral("setupList")));
    screenshot(QStringLiteral("companion_setup_invalid"));

    CompanionSetupV1 setup;
    setup.title = QStringLiteral("Hill Club");
    setup.description = QStringLiteral("The mesh around the hills.");
    setup.website = QStringLiteral("https://club.example/join");
    setup.radioSettings = SuggestedRadioSetting{QStringLiteral("EU Narrow"), QStringLiteral("Europe, 250 kHz"),
                                                QStringLiteral("869.525"),   QStringLiteral("11"),
                                                QStringLiteral("250"),       QStringLiteral("5"),
                                                NetworkSettings{2}};
    // The channel key is 32 hex digits, which is 16 bytes; the contact's last field has 64 digits,
    // which is 32 bytes.
    setup.channels = QList<CompanionSetupV1Channel>{
        {QStringLiteral("#club"), QStringLiteral("00112233445566778899aabbccddeeff"), std::nullopt}};
    setup.contacts = QList<CompanionSetupV1Contact>{{2, QStringLiteral("Hilltop"), QString(64, QLatin1Char('c'))}};
    load(QStringLiteral("CompanionSetupScreen"),
         std::make_unique<CompanionSetupScreenState>(CompanionSetupScreenState::Args{setup}));
    auto *screen = static_cast<CompanionSetupScreenState *>(state.get());
    EXPECT_TRUE(shown(QStringLiteral("introductionCard")));
    EXPECT_TRUE(shown(QStringLiteral("joinButton")));
    EXPECT_TRUE(shown(QStringLiteral("footerJoinButton")));
    // Of the website only the host is shown; the scheme and the path are left out.
    EXPECT_EQ(item(QStringLiteral("websiteButton"))->property("text").toString(), QStringLiteral("club.example"));
    EXPECT_FALSE(shown(QStringLiteral("presetDetails")));
    QMetaObject::invokeMethod(item(QStringLiteral("presetRow")), "clicked");
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("presetDetails")); }, giveUp));
    // The 2 comes from NetworkSettings{2} above. Only the end of the text is compared, so the
    // lines before it may change freely.
    EXPECT_TRUE(item(QStringLiteral("presetDetails"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral("Path Hash Size: 2-byte")));
    screenshot(QStringLiteral("companion_setup"));

    // Joining asks for confirmation first, so the answer must be ready before the click.
    presenter.confirmAnswers = {true};
    QMetaObject::invokeMethod(item(QStringLiteral("footerJoinButton")), "clicked");
    ASSERT_TRUE(runUntil([&] { return screen->joined(); }, giveUp));
    // Index 0 is the only valid one, as the setup holds a single channel.
    screen->addChannel(0);
    ASSERT_TRUE(runUntil(
        [&] {
            // Joining and adding the channel finish separately, so one wait covers all three
            // items. Once the dismiss button is in the footer, the absence of its join button can
            // be checked directly.
            return shown(QStringLiteral("joinedButton")) && shown(QStringLiteral("channelAdded")) &&
                   shown(QStringLiteral("footerDismissButton"));
        },
        giveUp));
    EXPECT_FALSE(shown(QStringLiteral("footerJoinButton")));
    screenshot(QStringLiteral("companion_setup_joined"));
    expectNoWarnings();
}

} // namespace
