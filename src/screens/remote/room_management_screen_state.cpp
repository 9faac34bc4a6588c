#include "room_management_screen_state.h"

#include "r.h"
#include "screens/remote/remote_screen_arguments.h"

namespace {
constexpr int kCommandLineTab = 1;
constexpr int kRoomSettingsTab = 2;
} // namespace

RoomManagementScreenState::RoomManagementScreenState(QObject *parent)
    : ManagementScreenState(kRoomSettingsTab, parent) {}

void RoomManagementScreenState::open(const QString &publicKeyHex, const QVariant &firmwareLevel) {
    const auto level = RemoteScreenArguments::optionalNumber(firmwareLevel);
    start(publicKeyHex, true, level ? std::optional<int>(int(*level)) : std::nullopt);
}

QString RoomManagementScreenState::title() const { return R::strings().room_admin(); }

QStringList RoomManagementScreenState::tabs() const {
    const AppLocalizations &strings = R::strings();
    return {strings.status(), strings.command_line(), strings.settings()};
}

QVariantList RoomManagementScreenState::menuEntries() const {
    if (currentTab() == kCommandLineTab) {
        return {menuEntry(QStringLiteral("deleteCommandHistory"), R::strings().delete_command_history())};
    }
    if (currentTab() == kRoomSettingsTab) return {menuEntry(QStringLiteral("resetPath"), R::strings().reset_path())};
    return {};
}
