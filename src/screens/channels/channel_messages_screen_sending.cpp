// Starting channel sends and choosing their flood scope: the part of
// ChannelMessagesScreenState that talks to the radio.
#include "channel_messages_screen_state.h"

#include "connection/connection.h"
#include "manager/channel_message_sender.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/settings/region_selector_screen.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

#include <algorithm>

namespace {
// Both parts are required: a row with a name but no key, or the reverse, is shown under the
// default scope instead.
bool hasOwnScope(const Channel &channel) { return channel.regionScopeName && channel.regionScopeKey; }

// Drops one leading hash for display and sorting, so "#north" reads "north". Stored names keep
// theirs, and the popup compares the full names when it looks for the current region.
QString withoutHash(const QString &name) { return name.startsWith(QLatin1Char('#')) ? name.mid(1) : name; }
} // namespace

// What a send tells the open screen; it goes with the screen.
class ChannelMessagesSendObserver : public ChannelMessageSendObserver {
public:
    explicit ChannelMessagesSendObserver(ChannelMessagesScreenState *screen)
        : ChannelMessageSendObserver(screen), _screen(screen) {}
    void messageStored(qint64 messageId) override { Q_EMIT _screen->messageStored(messageId); }
    void composerTextSent() override { _screen->setComposerText({}); }
    // Ends the busy state that sendPending() began; until then further sends are turned away.
    void sendBusyEnded() override { _screen->setSending(false); }

private:
    ChannelMessagesScreenState *_screen;
};

int ChannelMessagesScreenState::getSenderNameLength() {
    const auto self = ConnectionManager::currentSelfInfo();
    // Counted in UTF-8 bytes, as the message limit is: "Zoë" takes 4, not 3. With no self info the
    // name counts as 0.
    return self ? int(self->name.toUtf8().size()) : 0;
}

int ChannelMessagesScreenState::getMessageTextMaxLength() const {
    // A scope key costs 10 bytes of text. With an 8-byte sender name the base is 147 - 8 = 139, so
    // a channel with a key allows 129.
    return _maxMessageBytes - (_channel && _channel->regionScopeKey ? 10 : 0);
}

void ChannelMessagesScreenState::sendTextMessage(bool clearComposer, const QString &text) {
    _pendingSend = PendingSend{clearComposer, text, std::nullopt};
    start(sendPending());
}

// Checks _pendingSend, taken before the first suspension, and hands it to the
// sender. Its `replaces` is the row of a message sent again.
OwnedTask<void> ChannelMessagesScreenState::sendPending() {
    if (!_pendingSend) co_return;
    // The exchange empties the member, so one request is used up by one run and a later run
    // without a new request stops at the test above.
    const PendingSend job = *std::exchange(_pendingSend, std::nullopt);
    if (job.text.isEmpty() || !_channel) co_return;
    const AppLocalizations &strings = R::strings();
    const int length = int(job.text.toUtf8().size());
    const int maximum = getMessageTextMaxLength();
    // With a limit of 129, a text of 129 bytes passes and one of 130 is refused with "130/129" in
    // the dialog. The composer is not cleared on this path.
    if (length > maximum) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(
                QStringLiteral("%1 %2/%3").arg(strings.message_too_long()).arg(length).arg(maximum),
                strings.failed_to_send_message());
        });
        co_return;
    }
    // Nothing suspends between this test and setSending(true), so a second send cannot slip in
    // between them.
    if (isSending()) co_return;
    setSending(true);
    if (!_sendObserver) _sendObserver = new ChannelMessagesSendObserver(this);
    // The send runs on by itself, also after the screen has closed.
    ChannelMessageSender::instance().send(
        {*_channel, job.text, job.clearComposer, _supportsUnscoped, job.replaces, _database, _sendObserver});
}

// The scope line.

bool ChannelMessagesScreenState::showsRegionLine() const {
    if (!_channel) return false;
    // Sending unscoped overrides the rest: the line stays hidden even if a default scope is known.
    return (hasOwnScope(*_channel) || _defaultScopeName) && !_channel->sendUnscoped;
}

QString ChannelMessagesScreenState::scopeLine() const {
    if (!showsRegionLine()) return R::strings().channel_messages();
    // The default name can be dereferenced here because showsRegionLine() has just established
    // that one of the two scopes exists.
    const QString name = hasOwnScope(*_channel) ? withoutHash(*_channel->regionScopeName) : *_defaultScopeName;
    return R::strings().region() + QStringLiteral(": ") + name;
}

// Default scope and unscoped support.

OwnedTask<void> ChannelMessagesScreenState::loadSupportedFeatures() {
    try {
        // A failed query is swallowed and leaves the flag as it was, false at first, so init()
        // still goes on to the default scope. ResultDropped has its own handler ahead of the
        // general one and is passed on to the caller.
        _supportsUnscoped = co_await FirmwareVersionManager::isSettingUnscopedFloodScopeSupported();
        Q_EMIT scopeChanged();
    } catch (const ResultDropped &) {
        throw;
    } catch (const std::exception &) {
    }
}

OwnedTask<void> ChannelMessagesScreenState::loadDefaultRegionScope() {
    try {
        if (!co_await FirmwareVersionManager::isDefaultFloodScopeSupported()) co_return;
        const auto scope = co_await ConnectionManager::connection().getDefaultFloodScope();
        // No scope in the answer clears a name kept from an earlier read, which matters because
        // the region selector triggers this read again.
        _defaultScopeName = scope ? std::optional(scope->name) : std::nullopt;
        Q_EMIT scopeChanged();
    } catch (const ResultDropped &) {
        throw;
    } catch (const std::exception &) {
    }
}

// The region selector.

bool ChannelMessagesScreenState::isRegionSelectorShown() { return Navigator::hasScreen<RegionSelectorScreen>(); }

void ChannelMessagesScreenState::selectRegionScope() { start(runRegionSelector()); }

OwnedTask<void> ChannelMessagesScreenState::runRegionSelector() {
    if (!_channel) co_return;
    bool supported = false;
    // Two results are kept apart: `checked` says whether the query went through, `supported` what
    // it answered. A failed query therefore does not lead to the firmware update message.
    const bool checked = co_await call([&] {
        return showingFailure([&]() -> OwnedTask<void> {
            supported = co_await FirmwareVersionManager::isDiscoverRequestResponseSupported();
        });
    });
    if (!checked) co_return;
    if (!supported) {
        const AppLocalizations &strings = R::strings();
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.please_update_your_companion_firmware_to_access_this_feature(),
                                                strings.firmware_update_required());
        });
        co_return;
    }
    const std::optional<RegionChoice> choice = co_await call(
        [&] { return Navigator::instance().open<RegionSelectorScreen>({.scopeName = _channel->regionScopeName}); });
    // The database and channel are tested again after the wait for the selector. No choice at all
    // changes nothing, while a choice without a region clears the stored scope.
    if (choice && _database && _channel) {
        const QByteArray secret = _channel->secret;
        if (const std::optional<RegionChoice::Region> &region = choice->region) {
            co_await call([&] { return _database->setChannelScope(secret, region->key, region->name); });
        } else {
            // Where unscoped sending is supported, this has the same effect as the popup's None
            // entry; otherwise the same as its Default entry.
            co_await call([&] { return _database->clearChannelScope(secret, _supportsUnscoped); });
        }
    }
    co_await loadDefaultRegionScope();
}

// The scope popup.

void ChannelMessagesScreenState::openScopePopup() { start(buildScopePopup()); }

OwnedTask<void> ChannelMessagesScreenState::buildScopePopup() {
    if (!_channel) co_return;
    QList<RegionTransportKey> keys;
    if (_database) keys = co_await _database->getRegionTransportKeys();
    // Order ignores the hash and letter case, so "#alpha" comes before "Beta". Names equal under
    // that rule keep the order in which they were read.
    std::stable_sort(keys.begin(), keys.end(), [](const RegionTransportKey &a, const RegionTransportKey &b) {
        return withoutHash(a.name).toLower() < withoutHash(b.name).toLower();
    });
    const AppLocalizations &strings = R::strings();
    const Channel &channel = *_channel;
    QList<ScopeEntry> entries;
    QVariantList shown;
    // Both lists grow in step, so a row number in the popup is also the index into _scopeEntries
    // that chooseScopeEntry() uses. Add entries only through this lambda.
    auto add = [&](ScopeEntry entry, const QString &label, const QString &secondLine, bool checkable, bool checked) {
        entries.append(std::move(entry));
        shown.append(QVariantMap{{QStringLiteral("label"), label},
                                 {QStringLiteral("secondLine"), secondLine},
                                 {QStringLiteral("checkable"), checkable},
                                 {QStringLiteral("checked"), checked}});
    };
    if (isRegionSelectorShown())
        add({ScopeEntry::Kind::SelectRegion, {}, {}}, strings.set_region_scope(), {}, false, false);
    // None is left out only when a default scope is known and unscoped sending is not supported.
    // None and Default both mean that the channel has no scope name; sendUnscoped decides which of
    // them is checked.
    if (!_defaultScopeName || _supportsUnscoped) {
        add({ScopeEntry::Kind::None, {}, {}}, strings.none(), {}, true,
            !channel.regionScopeName && channel.sendUnscoped);
    }
    if (_defaultScopeName) {
        add({ScopeEntry::Kind::Default, {}, {}}, *_defaultScopeName, strings.default_region_scope(), true,
            !channel.regionScopeName && !channel.sendUnscoped);
    }
    for (const RegionTransportKey &key : keys) {
        add({ScopeEntry::Kind::Region, key.name, key.key}, withoutHash(key.name), {}, true,
            channel.regionScopeName == key.name);
    }
    // Stored before the signal, so that a receiver can choose an entry right away.
    _scopeEntries = entries;
    Q_EMIT scopePopupReady(shown);
}

void ChannelMessagesScreenState::chooseScopeEntry(int index) {
    if (index < 0 || index >= _scopeEntries.size()) return;
    _chosenScope = _scopeEntries.at(index);
    start(applyScopeEntry());
}

OwnedTask<void> ChannelMessagesScreenState::applyScopeEntry() {
    // A copy, since a further choice may overwrite _chosenScope while this task is suspended.
    const ScopeEntry entry = _chosenScope;
    if (entry.kind == ScopeEntry::Kind::SelectRegion) {
        co_await runRegionSelector();
        co_return;
    }
    if (!_database || !_channel) co_return;
    const QByteArray secret = _channel->secret;
    // Only the store is written here; the new scope comes back to _channel through the watch set
    // up in openChannel().
    switch (entry.kind) {
    case ScopeEntry::Kind::None: co_await call([&] { return _database->clearChannelScope(secret, true); }); break;
    case ScopeEntry::Kind::Default: co_await call([&] { return _database->clearChannelScope(secret, false); }); break;
    case ScopeEntry::Kind::Region:
        co_await call([&] { return _database->setChannelScope(secret, entry.key, entry.name); });
        break;
    case ScopeEntry::Kind::SelectRegion: break;
    }
}
