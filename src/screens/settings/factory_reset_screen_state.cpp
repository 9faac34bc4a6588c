/*
 * Asks for confirmation, sends the factory reset over the current connection, disconnects, and
 * then closes the screen with true. One flag spans the whole run, from the tap through the
 * question to the end of the disconnect, so further taps are ignored meanwhile. If the user
 * declines or a step fails, the screen stays open and can be used again.
 */
#include "factory_reset_screen_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/settings/connected_radio_name.h"
#include "utils/call.h"

const ScreenRegistration &FactoryResetScreenState::registration = ScreenRegistry::add<FactoryResetScreenState>();

FactoryResetScreenState::FactoryResetScreenState(Args, QObject *parent)
    : ScreenState(parent), _subtitle(connectedRadioName()) {
    connect(R::instance(), &R::stringsChanged, this, &FactoryResetScreenState::textsChanged);
}

QString FactoryResetScreenState::infoText() const {
    const AppLocalizations &strings = R::strings();
    const QString breakLine = QStringLiteral("\n\n");
    return strings.danger_factory_resetting_your_device_will_erase_all_data() + QLatin1Char(' ') +
           strings.you_will_lose_your_private_identity_key_contacts_and_all_preferences() + breakLine +
           strings.please_export_your_config_if_you_want_to_restore_it_later() + breakLine +
           strings.you_may_need_to_forget_this_device_in_bluetooth_settings_to_be_able_to_pair_again() + breakLine +
           strings.this_process_may_take_some_time_to_complete();
}

void FactoryResetScreenState::factoryReset() {
    if (_resetting) return;
    // Set before the task starts, so a second tap cannot open a second question.
    _resetting = true;
    start(reset());
}

OwnedTask<void> FactoryResetScreenState::reset() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_factory_reset_this_device(),
                                             strings.confirm_factory_reset());
    });
    std::exception_ptr failure;
    if (confirmed) {
        // The reset goes first because it needs the connection that the next step closes. If it
        // throws, the disconnect is skipped and the error is shown below.
        failure = co_await call([] {
            return failureOf([]() -> OwnedTask<void> {
                co_await call([] { return ConnectionManager::connection().factoryReset(); });
                co_await call([] { return ConnectionManager::disconnect(); });
            });
        });
    }
    // Cleared before the outcomes part, so a declined or failed attempt can be repeated.
    _resetting = false;
    if (!confirmed) co_return;
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_factory_reset()); });
        co_return;
    }
    // Reached after a confirmed reset and disconnect that both ended without a failure.
    close(true);
}
