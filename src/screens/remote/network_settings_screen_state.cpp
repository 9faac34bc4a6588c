/*
 * Reads and writes two settings of a node by sending it text commands and interpreting the
 * replies. Each button's work runs through runNodeAction() under its own action name, which the
 * header's busy flags look up. A successful fetch goes through the same setter as an edit on the
 * screen, so both emit settingsChanged; a refused fetch shows the reply and keeps the old value.
 * The scope can also come from the region selector, which changes only the local value until it is
 * sent.
 */
#include "network_settings_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/remote/node_reply.h"
#include "screens/remote/region_replies.h"
#include "screens/settings/region_selector_screen.h"
#include "utils/call.h"

namespace {
// Lines of an information dialog: "• " before each, a blank line between.
QString bulletedInfo(const QStringList &lines) {
    QStringList items;
    for (const QString &line : lines)
        items << QStringLiteral("• ") + line;
    return items.join(QStringLiteral("\n\n"));
}
} // namespace

// Set during static initialization, which is what adds this state to the registry without any
// explicit call.
const ScreenRegistration &NetworkSettingsScreenState::registration = ScreenRegistry::add<NetworkSettingsScreenState>();

NetworkSettingsScreenState::NetworkSettingsScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent) {}

// The order matters: a choice's position, 0 to 2, is the mode number sent to the node.
QStringList NetworkSettingsScreenState::pathHashModeChoices() {
    const AppLocalizations &strings = R::strings();
    return {strings.one_byte_max_64_hops(), strings.two_byte_max_32_hops(), strings.three_byte_max_21_hops()};
}

QString NetworkSettingsScreenState::pathHashInfo() {
    const AppLocalizations &strings = R::strings();
    return bulletedInfo(
        {strings.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
         strings.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
         strings.nodes_running_older_firmware_only_support_1_byte_path_hashes(),
         strings.all_repeaters_and_companion_devices_in_the_path_must_be_updated_to_use_this_feature()});
}

QString NetworkSettingsScreenState::scopeInfo() {
    const AppLocalizations &strings = R::strings();
    return bulletedInfo({strings.flood_packets_will_be_scoped_to_the_provided_region(),
                         strings.only_repeaters_allowing_region_will_forward_scoped_packets(),
                         strings.leave_this_field_blank_for_flood_packets_to_remain_unscoped()});
}

bool NetworkSettingsScreenState::canPickScope() { return Navigator::hasScreen<RegionSelectorScreen>(); }

void NetworkSettingsScreenState::setPathHashModeIndex(int mode) {
    // Any number outside 0 to 2 becomes "no mode", so -1 from the screen clears the choice, and a
    // 3 does the same.
    const std::optional<int> chosen = mode >= 0 && mode <= 2 ? std::optional<int>(mode) : std::nullopt;
    // Comparing after the range check means that -1 followed by 3 emits no second signal.
    if (chosen == _mode) return;
    _mode = chosen;
    Q_EMIT settingsChanged();
}

void NetworkSettingsScreenState::setScope(const QString &scope) {
    if (scope == _scope) return;
    _scope = scope;
    Q_EMIT settingsChanged();
}

void NetworkSettingsScreenState::getPathHashMode() {
    runNodeAction(QStringLiteral("getMode"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("get path.hash.mode"));
        const std::optional<int> mode = RegionReplies::pathHashMode(reply);
        // A reply that yields no mode is shown as an error, and the mode chosen so far stays.
        if (!mode) {
            co_await showReply(reply, true);
            co_return;
        }
        setPathHashModeIndex(*mode);
    });
}

void NetworkSettingsScreenState::setPathHashMode() {
    if (!_mode) return;
    // The mode is copied when the action is requested, so a later change of the selection does not
    // alter the command. Mode 1 is sent as "set path.hash.mode 1".
    runNodeAction(QStringLiteral("setMode"), [this, mode = *_mode]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("set path.hash.mode %1").arg(mode));
        co_await showReply(reply, !NodeReply::isOk(reply));
    });
}

void NetworkSettingsScreenState::getDefaultRegionScope() {
    runNodeAction(QStringLiteral("getScope"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("region default"));
        const auto scope = RegionReplies::networkScope(reply);
        // This check must come first: std::get<QString> below throws if the result holds a
        // refusal.
        if (const auto *refused = std::get_if<RegionReplies::Refused>(&scope)) {
            co_await showReply(refused->reply, true);
            co_return;
        }
        setScope(std::get<QString>(scope));
    });
}

// The name goes without "#". A node without regions answers "Unknown
// command", which is no success either.
void NetworkSettingsScreenState::setDefaultRegionScope() {
    runNodeAction(QStringLiteral("setScope"), [this, scope = _scope]() -> OwnedTask<void> {
        const QString reply =
            co_await command(QStringLiteral("region default ") + (scope.isEmpty() ? QStringLiteral("<null>") : scope));
        // Here the reply counts as an error when it is a scope refusal, not when it lacks an "OK"
        // as for the mode.
        co_await showReply(reply, RegionReplies::isScopeRefusal(reply));
    });
}

void NetworkSettingsScreenState::selectRegionScope() { start(pickScope()); }

OwnedTask<void> NetworkSettingsScreenState::pickScope() {
    // Only one leading "#" is dropped for the selector: "#abc" is looked up as "abc".
    const QString shown = _scope.startsWith(QLatin1Char('#')) ? _scope.mid(1) : _scope;
    const std::optional<RegionChoice> choice = co_await call(
        [&] { return Navigator::instance().open<RegionSelectorScreen>(RegionSelectorScreen::forShownScope(shown)); });
    // No choice at all leaves the scope alone, whereas a choice without a region clears it below.
    if (!choice) co_return;
    // remove() changes the string in place, so it works on a copy of the constant choice's name.
    setScope(choice->region ? QString(choice->region->name).remove(QLatin1Char('#')) : QString());
}

void NetworkSettingsScreenState::showPathHashInfo() { start(showInfo(R::strings().path_hash_size(), pathHashInfo())); }

void NetworkSettingsScreenState::showScopeInfo() { start(showInfo(R::strings().default_region_scope(), scopeInfo())); }

// Both texts are taken by value so that they live in the coroutine's frame; the callers pass
// temporaries that are gone before the dialog closes.
OwnedTask<void> NetworkSettingsScreenState::showInfo(QString title, QString text) {
    co_await call([&] { return DialogUtil::showInfoDialog(title, text); });
}
