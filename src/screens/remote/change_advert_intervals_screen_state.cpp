/*
 * Reads and writes two node settings through one pair of helpers. Each public action hands fetch
 * or change its own action name and setting name, and the helper runs the exchange under that
 * action name. Fetched replies land in the same fields the user types into, and a change sends the
 * field's text back.
 */
#include "change_advert_intervals_screen_state.h"

#include "r.h"
#include "screens/remote/node_reply.h"

namespace {
const QString kZeroHopSetting = QStringLiteral("advert.interval");
const QString kFloodSetting = QStringLiteral("flood.advert.interval");
} // namespace

const ScreenRegistration &ChangeAdvertIntervalsScreenState::registration =
    ScreenRegistry::add<ChangeAdvertIntervalsScreenState>();

ChangeAdvertIntervalsScreenState::ChangeAdvertIntervalsScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent) {}

void ChangeAdvertIntervalsScreenState::setZeroHopInterval(const QString &text) {
    if (text == _zeroHop) return;
    _zeroHop = text;
    Q_EMIT intervalsChanged();
}

void ChangeAdvertIntervalsScreenState::setFloodInterval(const QString &text) {
    if (text == _flood) return;
    _flood = text;
    Q_EMIT intervalsChanged();
}

void ChangeAdvertIntervalsScreenState::getAdvertInterval() {
    fetch(QStringLiteral("getZeroHop"), kZeroHopSetting, &ChangeAdvertIntervalsScreenState::_zeroHop);
}

void ChangeAdvertIntervalsScreenState::setAdvertInterval() {
    change(QStringLiteral("setZeroHop"), kZeroHopSetting, _zeroHop);
}

void ChangeAdvertIntervalsScreenState::getFloodAdvertInterval() {
    fetch(QStringLiteral("getFlood"), kFloodSetting, &ChangeAdvertIntervalsScreenState::_flood);
}

void ChangeAdvertIntervalsScreenState::setFloodAdvertInterval() {
    change(QStringLiteral("setFlood"), kFloodSetting, _flood);
}

// `field` picks the member that takes the reply, so one body serves both settings; text typed
// while the node answers is replaced by that reply.
void ChangeAdvertIntervalsScreenState::fetch(const QString &action, const QString &setting,
                                             QString ChangeAdvertIntervalsScreenState::*field) {
    runNodeAction(action, [this, setting, field]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("get ") + setting);
        this->*field = reply;
        Q_EMIT intervalsChanged();
    });
}

void ChangeAdvertIntervalsScreenState::change(const QString &action, const QString &setting, const QString &text) {
    // `text` is captured by value, so the check and the command use what the field held when the
    // action was asked for, whatever is typed later: 60 with kZeroHopSetting gives "set
    // advert.interval 60".
    runNodeAction(action, [this, setting, text]() -> OwnedTask<void> {
        if (text.isEmpty()) {
            co_await showRefusal(R::strings().interval_is_required());
            co_return;
        }
        const QString reply = co_await command(QStringLiteral("set ") + setting + QLatin1Char(' ') + text);
        // Counts as an error unless isOk accepts the reply; the password and position screens ask
        // isFailure instead.
        co_await showReply(reply, !NodeReply::isOk(reply));
    });
}
