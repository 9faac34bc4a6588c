/*
 * Keeps a node's on/off setting in an optional that only setOn() writes, so each write also emits
 * modeChanged. Fetches and changes run as node actions, and the stored value follows the node's
 * replies, not the button pressed.
 */
#include "node_mode_screen_state.h"

#include "r.h"
#include "screens/remote/node_reply.h"

NodeModeScreenState::NodeModeScreenState(QByteArray publicKey, QString setting, Texts texts, QObject *parent)
    : NodeSettingScreenState(std::move(publicKey), parent), _setting(std::move(setting)), _texts(std::move(texts)) {}

// Fixed words for the screen's logic; statusText() gives the translated ones for display.
QString NodeModeScreenState::mode() const {
    if (!_on) return QStringLiteral("unknown");
    return *_on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

QString NodeModeScreenState::statusText() const {
    const AppLocalizations &strings = R::strings();
    if (!_on) return strings.unknown();
    return *_on ? strings.enabled() : strings.disabled();
}

void NodeModeScreenState::setOn(bool on) {
    _on = on;
    Q_EMIT modeChanged();
}

void NodeModeScreenState::getMode() {
    runNodeAction(QStringLiteral("get"), [this]() -> OwnedTask<void> {
        setOn(NodeReply::isOn(co_await command(QStringLiteral("get ") + _setting)));
    });
}

void NodeModeScreenState::enable() { setMode(QStringLiteral("enable"), true); }

void NodeModeScreenState::disable() { setMode(QStringLiteral("disable"), false); }

// `action` is the name the busy flags look up, while `on` picks the word sent.
void NodeModeScreenState::setMode(const QString &action, bool on) {
    runNodeAction(action, [this, on]() -> OwnedTask<void> {
        const QString reply = co_await command(
            QStringLiteral("set %1 %2").arg(_setting, on ? QLatin1String("on") : QLatin1String("off")));
        const bool accepted = NodeReply::isOk(reply);
        // Stored before the reply is shown, so the new mode is visible without waiting for
        // showReply() to finish.
        if (accepted) setOn(on);
        co_await showReply(reply, !accepted);
    });
}
