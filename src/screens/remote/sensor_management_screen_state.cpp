/*
 * Fills in the sensor's part of the shared management screen: title, tabs, menu and banner. The
 * menu and the banner depend on the current tab, so they must be read again when it changes.
 */
#include "sensor_management_screen_state.h"

#include "r.h"

const ScreenRegistration &SensorManagementScreenState::registration =
    ScreenRegistry::add<SensorManagementScreenState>();

// The key goes to the base without a move because the settings tab takes it again. Bases are built
// before members, so the tab receives a screen whose base is complete.
SensorManagementScreenState::SensorManagementScreenState(Args args, QObject *parent)
    : ManagementScreenState(settingsTabIndex, args.publicKey, true, std::nullopt, parent),
      _settings(std::make_unique<SensorSettingsTabState>(*this, args.publicKey, this)) {}

SensorManagementScreenState::~SensorManagementScreenState() = default;

QString SensorManagementScreenState::title() const { return R::strings().sensor_admin(); }

QStringList SensorManagementScreenState::tabs() const {
    const AppLocalizations &strings = R::strings();
    return {strings.command_line(), strings.settings()};
}

QVariantList SensorManagementScreenState::menuEntries() const {
    // Only the Command Line tab offers to delete the history; any other index gets the path reset.
    if (currentTab() == commandLineTabIndex)
        return {menuEntry(QStringLiteral("deleteCommandHistory"), R::strings().delete_command_history())};
    return {menuEntry(QStringLiteral("resetPath"), R::strings().reset_path())};
}

QString SensorManagementScreenState::bannerText() const {
    return currentTab() == commandLineTabIndex ? R::strings().you_are_logged_in_as_an_admin() : QString();
}

QString SensorManagementScreenState::bannerKind() const {
    return currentTab() == commandLineTabIndex ? QStringLiteral("admin") : QString();
}
