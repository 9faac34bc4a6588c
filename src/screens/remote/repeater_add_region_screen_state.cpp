/*
 * Sends a new region to the repeater and closes the form with the result. A refused name or a
 * reply that is not OK is shown and ends the action before close().
 */
#include "repeater_add_region_screen_state.h"

#include "navigation/dialog_util.h"
#include "r.h"
#include "screens/remote/node_reply.h"
#include "utils/call.h"

const ScreenRegistration &RepeaterAddRegionScreenState::registration =
    ScreenRegistry::add<RepeaterAddRegionScreenState>();

RepeaterAddRegionScreenState::RepeaterAddRegionScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent) {}

void RepeaterAddRegionScreenState::setName(const QString &name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT nameChanged();
}

void RepeaterAddRegionScreenState::save() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        // A local copy: editing the field while the reply is awaited changes neither the name sent
        // nor the one returned.
        const RegionReplies::CheckedName checked = RegionReplies::checkRegionName(_name, true);
        if (!checked.refusal.isEmpty()) {
            co_await showRefusal(checked.refusal);
            co_return;
        }
        const QString reply = co_await command(QStringLiteral("region put ") + checked.name);
        if (!NodeReply::isOk(reply)) {
            co_await showReply(reply, true);
            co_return;
        }
        co_await call([] { return DialogUtil::showSuccessMessage(R::strings().region_has_been_added()); });
        // The flood flag comes from the reply's own text, so a reply without "(flood allowed)"
        // returns the region as not allowed.
        close(AddedRegion{checked.name, reply.contains(QLatin1String("(flood allowed)"))});
    });
}
