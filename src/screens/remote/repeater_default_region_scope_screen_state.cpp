/*
 * Reads a repeater's default region scope into an editable field and writes it back. Reading and
 * saving run as separate node actions, "load" and "save", the keys behind the two busy properties.
 * A refusal in either is shown and ends the action with the field unchanged.
 */
#include "repeater_default_region_scope_screen_state.h"

#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &RepeaterDefaultRegionScopeScreenState::registration =
    ScreenRegistry::add<RepeaterDefaultRegionScopeScreenState>();

RepeaterDefaultRegionScopeScreenState::RepeaterDefaultRegionScopeScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent) {}

QStringList RepeaterDefaultRegionScopeScreenState::notes() {
    const AppLocalizations &strings = R::strings();
    QStringList lines;
    for (const QString &line : {strings.flood_packets_will_be_scoped_to_the_provided_region(),
                                strings.only_repeaters_allowing_region_will_forward_scoped_packets(),
                                strings.leave_this_field_blank_for_flood_packets_to_remain_unscoped()})
        lines << QStringLiteral("• ") + line;
    return lines;
}

void RepeaterDefaultRegionScopeScreenState::setScope(const QString &scope) {
    if (scope == _scope) return;
    _scope = scope;
    Q_EMIT scopeChanged();
}

namespace {
// Takes a reference, so the caller has to await it at once: the value must outlive the dialog. A
// temporary in the same co_await expression does.
OwnedTask<void> showScopeRefusal(const RegionReplies::Refused &refused) {
    const QString message = refused.needsFirmwareUpdate
                                ? R::strings().please_update_your_repeater_firmware_to_perform_this_action()
                                : refused.reply;
    co_await call([&] { return DialogUtil::showErrorMessage(message); });
}
} // namespace

void RepeaterDefaultRegionScopeScreenState::getDefaultRegionScope() {
    runNodeAction(QStringLiteral("load"), [this]() -> OwnedTask<void> {
        const auto scope = RegionReplies::regionsScope(co_await command(QStringLiteral("region default")));
        if (const auto *refused = std::get_if<RegionReplies::Refused>(&scope)) {
            co_await showScopeRefusal(*refused);
            co_return;
        }
        // The scope arrives without its "#"; checkRegionName() puts it back on saving. Text typed
        // before the reply came is replaced.
        setScope(std::get<QString>(scope));
    });
}

void RepeaterDefaultRegionScopeScreenState::setDefaultRegionScope() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        // Stays empty for a blank field, which means clearing the scope: the command becomes
        // "region default <null>" and the form closes without a result.
        std::optional<QString> name;
        if (!_scope.trimmed().isEmpty()) {
            // With `false` the name is not lower-cased, so capitals are refused instead of being
            // changed unseen.
            const RegionReplies::CheckedName checked = RegionReplies::checkRegionName(_scope, false);
            if (!checked.refusal.isEmpty()) {
                co_await showRefusal(checked.refusal);
                co_return;
            }
            name = checked.name;
        }
        const QString reply =
            co_await command(QStringLiteral("region default ") + name.value_or(QStringLiteral("<null>")));
        // Success is recognised by this phrase alone; any other reply is treated as a refusal.
        if (!reply.contains(QLatin1String("default scope is now"))) {
            co_await showScopeRefusal(RegionReplies::Refused{reply, reply.contains(QLatin1String("Err - ??"))});
            co_return;
        }
        co_await call(
            [] { return DialogUtil::showSuccessMessage(R::strings().default_region_scope_has_been_updated()); });
        // Tests the name that was sent, not the field, which may have been edited during the
        // awaits.
        if (name) {
            close(AddedRegion{*name, true});
        } else {
            close();
        }
    });
}
