/*
 * Puts together the management screen of a repeater from its tab states and adapts titles, tabs,
 * menu and banner to the login's role. The role is fixed at construction and decides which tab
 * states exist. Menu actions arrive by name in runMenuAction(), which handles two itself and
 * leaves the rest to the base class.
 */
#include "repeater_management_screen_state.h"

#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/remote/repeater_command_help_screen_state.h"
#include "utils/call.h"

namespace {
constexpr int kStatusTab = 0;
// The second tab is the command line for an administrator and the guest tools for a guest. These
// indexes must match the order of the lists in tabs().
constexpr int kSecondTab = 1;
constexpr int kSettingsTab = 2;
} // namespace

const ScreenRegistration &RepeaterManagementScreenState::registration =
    ScreenRegistry::add<RepeaterManagementScreenState>("RepeaterManagementScreen");

RepeaterManagementScreenState::RepeaterManagementScreenState(Args args, QObject *parent)
    : ManagementScreenState(kStatusTab, args.publicKey, args.isAdmin, args.firmwareLevel, parent),
      _status(std::make_unique<RepeaterStatusTabState>(args.publicKey, args.clockAtLogin, this)),
      _settings(args.isAdmin
                    ? std::make_unique<RepeaterSettingsTabState>(*this, args.publicKey, args.firmwareLevel, this)
                    : nullptr),
      _guestTools(args.isAdmin
                      ? nullptr
                      : std::make_unique<RepeaterGuestToolsTabState>(args.publicKey, args.firmwareLevel, this)) {
    loadPreferences();
}

RepeaterManagementScreenState::~RepeaterManagementScreenState() = default;

// Copies the stored preference into _autoFetch; menuChanged refreshes both the menu's check mark
// and the autoFetch property.
void RepeaterManagementScreenState::loadPreferences() {
    _autoFetch = Preferences::isRemoteManagementAutoFetchStatusEnabled().value();
    Q_EMIT menuChanged();
}

QString RepeaterManagementScreenState::title() const {
    return isAdmin() ? R::strings().repeater_admin() : R::strings().repeater_status();
}

QStringList RepeaterManagementScreenState::tabs() const {
    const AppLocalizations &strings = R::strings();
    if (isAdmin()) return {strings.status(), strings.command_line(), strings.settings()};
    return {strings.status(), strings.guest_tools()};
}

QVariantList RepeaterManagementScreenState::menuEntries() const {
    const AppLocalizations &strings = R::strings();
    switch (currentTab()) {
    case kStatusTab: return {menuEntry(QStringLiteral("autoFetchStatus"), strings.auto_fetch_status(), _autoFetch)};
    case kSecondTab:
        // A guest's second tab has no menu of its own.
        if (!isAdmin()) return {};
        return {menuEntry(QStringLiteral("commandHelp"), strings.command_help()),
                menuEntry(QStringLiteral("deleteCommandHistory"), strings.delete_command_history())};
    // Only an administrator has a third tab, so no test of the role is needed.
    case kSettingsTab: return {menuEntry(QStringLiteral("resetPath"), strings.reset_path())};
    default: return {};
    }
}

QString RepeaterManagementScreenState::bannerText() const {
    // A guest sees the banner on both tabs, an administrator only on the status tab. bannerKind()
    // makes the same tests, and the two must change together to keep text and kind paired.
    if (!isAdmin()) return R::strings().you_are_logging_in_as_a_guest();
    return currentTab() == kStatusTab ? R::strings().you_are_logged_in_as_an_admin() : QString();
}

QString RepeaterManagementScreenState::bannerKind() const {
    if (!isAdmin()) return QStringLiteral("guest");
    return currentTab() == kStatusTab ? QStringLiteral("admin") : QString();
}

void RepeaterManagementScreenState::runMenuAction(const QString &action) {
    if (action == QLatin1String("autoFetchStatus")) {
        start(toggleAutoFetch());
    } else if (action == QLatin1String("commandHelp")) {
        start(openCommandHelp());
    } else {
        // The entries "deleteCommandHistory" and "resetPath" listed above end up here.
        ManagementScreenState::runMenuAction(action);
    }
}

OwnedTask<void> RepeaterManagementScreenState::toggleAutoFetch() {
    const bool enabled = !_autoFetch;
    co_await call([enabled] { return Preferences::isRemoteManagementAutoFetchStatusEnabled().set(enabled); });
    // Read back after the write has finished, so the menu shows the stored value rather than the
    // intended one.
    loadPreferences();
}

OwnedTask<void> RepeaterManagementScreenState::openCommandHelp() {
    const std::optional<QString> chosen =
        co_await call([] { return Navigator::instance().open<RepeaterCommandHelpScreenState>({}); });
    // Closing the help without a choice leaves the command text as it is.
    if (chosen) controller()->setCommandText(*chosen);
}
