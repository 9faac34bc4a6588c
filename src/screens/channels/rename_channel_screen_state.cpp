#include "rename_channel_screen_state.h"

#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &RenameChannelScreenState::registration =
    ScreenRegistry::add<RenameChannelScreenState>("RenameChannelScreen");

RenameChannelScreenState::RenameChannelScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)), _name(_channel.name) {}

RenameChannelScreenState::~RenameChannelScreenState() = default;

void RenameChannelScreenState::setName(const QString &name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT nameChanged();
}

void RenameChannelScreenState::save() {
    if (isBusy()) return;
    const AppLocalizations &strings = R::strings();
    const QString name = _name.trimmed();
    QString problem;
    if (name.isEmpty()) {
        problem = strings.name_is_required();
    } else if (const qsizetype bytes = name.toUtf8().size(); bytes > maxNameBytes) {
        problem = strings.name_too_long() + QLatin1Char(' ') + strings.x_of_y_bytes_used(bytes, maxNameBytes);
    }
    if (!problem.isEmpty()) {
        tasks().start(
            [problem]() -> OwnedTask<void> { co_await call([&] { return DialogUtil::showErrorMessage(problem); }); });
        return;
    }
    runAction(rename(name), QString(), strings.channel_has_been_renamed());
}

OwnedTask<void> RenameChannelScreenState::rename(QString name) {
    const QByteArray secret = _channel.secret;
    co_await call([&] { return RequestManager::renameChannel(name, secret); });
}
