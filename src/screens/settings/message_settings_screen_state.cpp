/*
 * Keeps one number of the radio in step with a drop-down. The constructor starts the first read; a
 * pick is shown at once, sent, and after a successful send replaced by what the radio reports.
 * Labels and index both come from multiAckValues(), so an item stands at the same position in
 * each. Draft clearing is separate and needs the store, not the radio.
 */
#include "screens/settings/message_settings_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "exceptions/device_not_connected_exception.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &MessageSettingsScreenState::registration = ScreenRegistry::add<MessageSettingsScreenState>();

MessageSettingsScreenState::MessageSettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    start(initialLoad());
}

MessageSettingsScreenState::~MessageSettingsScreenState() = default;

OwnedTask<void> MessageSettingsScreenState::initialLoad() {
    _loading = true;
    Q_EMIT loadingChanged();
    // getSelfInfo() awaits its error dialog as well, so after a failed read the flag goes off once
    // that await has ended.
    co_await getSelfInfo();
    _loading = false;
    Q_EMIT loadingChanged();
}

OwnedTask<void> MessageSettingsScreenState::getSelfInfo() {
    // C++ allows no co_await in a catch handler, so the exception is kept here and the dialog
    // awaited after the block.
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        const SelfInfoResponse self = co_await context().radio().getSelfInfo();
        _multiAcks = self.multiAcks;
        Q_EMIT multiAcksChanged();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_info());
}

QList<int> MessageSettingsScreenState::multiAckValues() const {
    QList<int> values = {0, 1};
    // The current value always gets an item, so multiAckIndex() never yields -1: a value of 3
    // gives {0, 1, 3}, the labels "1", "2", "4" and index 2.
    if (!values.contains(_multiAcks)) values.append(_multiAcks);
    return values;
}

QStringList MessageSettingsScreenState::multiAckLabels() const {
    QStringList labels;
    for (const int value : multiAckValues())
        labels.append(QString::number(value + 1));
    return labels;
}

int MessageSettingsScreenState::multiAckIndex() const { return int(multiAckValues().indexOf(_multiAcks)); }

void MessageSettingsScreenState::chooseMultiAcks(int index) {
    // Taken before _multiAcks changes, because the list depends on it: picking 0 from {0, 1, 3}
    // leaves {0, 1}.
    const QList<int> values = multiAckValues();
    if (index < 0 || index >= values.size()) return;
    // The choice shows until the radio's value is read back.
    const int value = values.at(index);
    _multiAcks = value;
    Q_EMIT multiAcksChanged();
    tasks().start(sendMultiAcks(value));
}

OwnedTask<void> MessageSettingsScreenState::sendMultiAcks(int value) {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        co_await call([&] { return context().radio().setMuliAcks(value); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await DialogUtil::showErrorException(failure, R::strings().failed_to_save_setting());
        co_return;
    }
    co_await getSelfInfo();
}

void MessageSettingsScreenState::clearDrafts() {
    const std::shared_ptr<Database> store = context().store();
    if (!store) return;
    // The contact drafts go after the channel drafts; an exception from the first call skips the
    // second.
    tasks().start([store]() -> OwnedTask<void> {
        co_await store->clearAllChannelDraftMessages();
        co_await store->clearAllContactDraftMessages();
    });
}
