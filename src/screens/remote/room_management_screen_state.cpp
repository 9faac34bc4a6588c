/*
 * Builds the room server's admin screen from a status tab and a settings tab, and picks the menu
 * entries by the tab in front.
 */
#include "room_management_screen_state.h"

#include "r.h"

namespace {
// These are positions in the list tabs() returns, where Status is 0. Reordering that list means
// changing them too, or the menus land on the wrong tabs.
constexpr int kCommandLineTab = 1;
constexpr int kRoomSettingsTab = 2;
} // namespace

const ScreenRegistration &RoomManagementScreenState::registration = ScreenRegistry::add<RoomManagementScreenState>();

RoomManagementScreenState::RoomManagementScreenState(Args args, QObject *parent)
    : ManagementScreenState(kRoomSettingsTab, args.publicKey, true, args.firmwareLevel, parent),
      _status(std::make_unique<RoomStatusTabState>(args.publicKey, this)),
      _settings(std::make_unique<RoomSettingsTabState>(*this, args.publicKey, args.firmwareLevel, this)) {}

RoomManagementScreenState::~RoomManagementScreenState() = default;

QString RoomManagementScreenState::title() const { return R::strings().room_admin(); }

QStringList RoomManagementScreenState::tabs() const {
    const AppLocalizations &strings = R::strings();
    return {strings.status(), strings.command_line(), strings.settings()};
}

// Status has no entries, so index 0 falls through to the empty list.
QVariantList RoomManagementScreenState::menuEntries() const {
    if (currentTab() == kCommandLineTab) {
        return {menuEntry(QStringLiteral("deleteCommandHistory"), R::strings().delete_command_history())};
    }
    if (currentTab() == kRoomSettingsTab) return {menuEntry(QStringLiteral("resetPath"), R::strings().reset_path())};
    return {};
}
