#include "share_channel_screen_state.h"

#include "screens/channels/channel_screen_argument.h"
#include "utils/call.h"
#include "utils/channel_messages_screen.h"
#include "utils/clipboard_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigator.h"
#include "utils/trellune_url_util.h"

namespace {
QString nameWithoutFirstHash(const QString &name) {
    QString text = name;
    const qsizetype index = text.indexOf(QLatin1Char('#'));
    if (index >= 0) text.remove(index, 1);
    return text;
}
} // namespace

ShareChannelScreenState::ShareChannelScreenState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

ShareChannelScreenState::~ShareChannelScreenState() = default;

void ShareChannelScreenState::open(const QVariant &channel, const QVariant &channelIdx, bool showContinueButton) {
    _showContinueButton = showContinueButton;
    ChannelScreenArgument::open(_tasks, channel, channelIdx, [this](const Channel &row) { setChannel(row); });
}

void ShareChannelScreenState::setChannel(const Channel &channel) {
    _channel = channel;
    _name = channel.name;
    _secretText = HexUtil::bytesToHex(channel.secret);
    _regionScope = channel.regionScopeName ? nameWithoutFirstHash(*channel.regionScopeName) : QString();
    _advanced = !_regionScope.isEmpty();
    Q_EMIT loadedChanged();
    Q_EMIT regionScopeChanged();
    Q_EMIT advancedChanged();
}

QString ShareChannelScreenState::qrText() const {
    if (!_channel) return {};
    return TrelluneUrlUtil::addChannel(_name, _secretText, _regionScope);
}

QString ShareChannelScreenState::storedLink() const {
    if (!_channel) return {};
    return TrelluneUrlUtil::addChannel(_channel->name, HexUtil::bytesToHex(_channel->secret),
                                       _channel->regionScopeName);
}

void ShareChannelScreenState::copyLink() {
    if (!_channel) return;
    TaskOwner::application().start([link = storedLink()]() -> OwnedTask<void> { co_await ClipboardUtil::copy(link); });
}

void ShareChannelScreenState::copySecret() {
    if (!_channel) return;
    TaskOwner::application().start(
        [secret = _secretText]() -> OwnedTask<void> { co_await ClipboardUtil::copy(secret); });
}

void ShareChannelScreenState::setRegionScope(const QString &scope) {
    if (scope == _regionScope) return;
    _regionScope = scope;
    Q_EMIT regionScopeChanged();
}

void ShareChannelScreenState::clearRegionScope() { setRegionScope({}); }

void ShareChannelScreenState::toggleAdvanced() {
    _advanced = !_advanced;
    Q_EMIT advancedChanged();
}

void ShareChannelScreenState::selectRegionScope() { _tasks.start(runRegionSelector()); }

OwnedTask<void> ShareChannelScreenState::runRegionSelector() {
    // The selector closes with {"name", "key" (hex)} for a chosen region,
    // {"cleared": true} for a clear, or nothing.
    const QVariantMap arguments{{QStringLiteral("regionScopeName"), QString(QLatin1Char('#') + _regionScope)}};
    const QVariant result =
        co_await call([&] { return Navigator::instance().open(QStringLiteral("RegionSelectorScreen"), arguments); });
    const QVariantMap answer = result.toMap();
    if (answer.value(QStringLiteral("cleared")).toBool()) {
        clearRegionScope();
    } else if (answer.contains(QStringLiteral("name"))) {
        const QString name = answer.value(QStringLiteral("name")).toString();
        setRegionScope(name.startsWith(QLatin1Char('#')) ? name.mid(1) : name);
    }
}

void ShareChannelScreenState::continueToChannel() {
    if (!_channel) return;
    const Channel channel = *_channel;
    DialogUtil::closeAll();
    Navigator::instance().close(_screenId);
    ChannelMessagesScreen::open(channel);
}

void ShareChannelScreenState::goBack() { Navigator::instance().close(_screenId); }
