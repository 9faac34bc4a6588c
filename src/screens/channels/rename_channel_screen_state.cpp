#include "rename_channel_screen_state.h"

#include "manager/request_manager.h"
#include "r.h"
#include "screens/channels/channel_screen_argument.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

RenameChannelScreenState::RenameChannelScreenState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

RenameChannelScreenState::~RenameChannelScreenState() = default;

void RenameChannelScreenState::open(const QVariant &channel, const QVariant &channelIdx) {
    ChannelScreenArgument::open(_tasks, channel, channelIdx, [this](const Channel &row) { setChannel(row); });
}

void RenameChannelScreenState::setChannel(const Channel &channel) {
    _channel = channel;
    Q_EMIT loadedChanged();
    setName(channel.name);
}

void RenameChannelScreenState::setName(const QString &name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT nameChanged();
}

void RenameChannelScreenState::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void RenameChannelScreenState::save() {
    if (_busy || !_channel) return;
    setBusy(true);
    _tasks.start(rename());
}

OwnedTask<void> RenameChannelScreenState::rename() {
    const AppLocalizations &strings = R::strings();
    const QString name = _name.trimmed();
    if (name.isEmpty()) {
        setBusy(false);
        const QString text = strings.name_is_required();
        co_await call([&] { return DialogUtil::showErrorMessage(text); });
        co_return;
    }
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > maxNameBytes) {
        setBusy(false);
        const QString text =
            strings.name_too_long() + QLatin1Char(' ') + strings.x_of_y_bytes_used(bytes, maxNameBytes);
        co_await call([&] { return DialogUtil::showErrorMessage(text); });
        co_return;
    }
    const QByteArray secret = _channel->secret;
    std::exception_ptr failure;
    try {
        co_await call([&] { return RequestManager::renameChannel(name, secret); });
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    const QString done = strings.channel_has_been_renamed();
    // The message outlives the screen, which closes at once.
    TaskOwner::application().start([done]() -> OwnedTask<void> { co_await DialogUtil::showSuccessMessage(done); });
    Navigator::instance().close(_screenId);
}

void RenameChannelScreenState::goBack() { Navigator::instance().close(_screenId); }
