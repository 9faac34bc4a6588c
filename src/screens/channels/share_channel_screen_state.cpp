#include "share_channel_screen_state.h"

#include "navigation/channel_messages_screen.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "screens/settings/region_selector_screen.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/task_owner.h"
#include "utils/trellune_url_util.h"

namespace {
QString nameWithoutFirstHash(const QString &name) {
    QString text = name;
    const qsizetype index = text.indexOf(QLatin1Char('#'));
    if (index >= 0) text.remove(index, 1);
    return text;
}
} // namespace

const ScreenRegistration &ShareChannelScreenState::registration = ScreenRegistry::add<ShareChannelScreenState>();

ShareChannelScreenState::ShareChannelScreenState(Args args, QObject *parent)
    : ScreenState(parent), _channel(std::move(args.channel)), _secretText(HexUtil::bytesToHex(_channel.secret)),
      _showContinueButton(args.showContinueButton),
      _regionScope(_channel.regionScopeName ? nameWithoutFirstHash(*_channel.regionScopeName) : QString()),
      _advanced(!_regionScope.isEmpty()) {}

ShareChannelScreenState::~ShareChannelScreenState() = default;

bool ShareChannelScreenState::isRegionSelectorShown() { return Navigator::hasScreen<RegionSelectorScreen>(); }

QString ShareChannelScreenState::qrText() const {
    return TrelluneUrlUtil::addChannel(_channel.name, _secretText, _regionScope);
}

QString ShareChannelScreenState::storedLink() const {
    return TrelluneUrlUtil::addChannel(_channel.name, _secretText, _channel.regionScopeName);
}

void ShareChannelScreenState::copyLink() {
    TaskOwner::application().start([link = storedLink()]() -> OwnedTask<void> { co_await ClipboardUtil::copy(link); });
}

void ShareChannelScreenState::copySecret() {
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

void ShareChannelScreenState::selectRegionScope() { start(runRegionSelector()); }

OwnedTask<void> ShareChannelScreenState::runRegionSelector() {
    const RegionSelectorScreen::Args asked = RegionSelectorScreen::forShownScope(_regionScope);
    const std::optional<RegionChoice> choice =
        co_await call([&] { return Navigator::instance().open<RegionSelectorScreen>(asked); });
    if (choice) setRegionScope(RegionSelectorScreen::shownScope(*choice));
}

void ShareChannelScreenState::continueToChannel() {
    const Channel channel = _channel;
    DialogUtil::closeAll();
    close();
    ChannelMessagesScreen::open(channel);
}
