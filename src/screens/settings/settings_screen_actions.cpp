// The settings screen's actions that change the radio or leave the screen:
// the save, client repeat, the advert location policy, clear position,
// reboot, the factory reset's follow-up and the database export.

#include "connection/connection.h"
#include "database/database.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/frequency_dialog_choice.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/settings/factory_reset_screen.h"
#include "screens/settings/settings_screen_state.h"
#include "utils/call.h"
#include "utils/decimal_util.h"

#include <limits>

namespace {

using Step = RadioSettingsSave::Step;

// The allowed repeat ranges of the current radio.
QCoro::Task<std::vector<FrequencyRange>> repeatRanges(Connection &radio) {
    // The ranges are asked of the radio each time and not kept, so a caller needs a connected
    // radio and must be ready for the request to fail.
    const AllowedRepeatFreq allowed = co_await radio.getAllowedRepeatFreq();
    co_return allowed.getFrequencyRanges();
}

QString rangeLines(const std::vector<FrequencyRange> &ranges) {
    QStringList lines;
    for (const FrequencyRange &range : ranges)
        lines.append(RadioSettingsSave::rangeText(range));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Save.

void SettingsScreenState::save() {
    // One save at a time: a second press while commands are going out would send the form twice.
    if (isBusy()) return;
    const RadioSettingsSave plan = RadioSettingsSave::of(form());
    if (plan.refusal) {
        // The message is copied into the task because the plan is a local that is gone once save()
        // returns, while the dialog is still open.
        tasks().start(
            [message = *plan.refusal]() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(message); });
        return;
    }
    // Set before the task starts; each way out of runSave(), early ones included, has to reset it,
    // or save() would refuse from then on.
    setBusy(true);
    start(runSave());
}

OwnedTask<void> SettingsScreenState::runSave() {
    // A form whose gated rows were never loaded would write client repeat off
    // and clear the default scope unseen: those rows are read first.
    if (!_deviceInfoApplied) {
        // getDeviceInfo() hands its failure back as a value. On failure nothing has been sent yet,
        // so the save is simply given up.
        if (const std::exception_ptr failure = co_await getDeviceInfo(_rereads)) {
            setBusy(false);
            co_await DialogUtil::showErrorException(failure, R::strings().failed_to_fetch_device_info());
            co_return;
        }
    }
    // The rows may have changed what is sent, never what the checks passed.
    const RadioSettingsSave plan = RadioSettingsSave::of(form());
    // Failures are kept here and shown after the try block, because C++ forbids co_await inside a
    // catch handler. The other actions below follow the same pattern.
    std::exception_ptr failure;
    QString failureLabel;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        // The radio is asked for its repeat ranges only when repeat is to be on, and before the
        // first command, so a refused frequency leaves its settings untouched.
        if (plan.values.clientRepeat) {
            const std::vector<FrequencyRange> ranges = co_await call([&] { return repeatRanges(context().radio()); });
            if (const auto refusal = RadioSettingsSave::repeatRefusal(plan.values.frequencyKhz, ranges)) {
                // Reset before the dialog, so the form isn't held busy for as long as the message
                // stays open.
                setBusy(false);
                if (refusal->dialogTitle) {
                    co_await DialogUtil::showInfoDialog(*refusal->dialogTitle, refusal->message);
                } else {
                    co_await DialogUtil::showErrorMessage(refusal->message);
                }
                co_return;
            }
        }
        // Commands go out one at a time in the plan's order, and the first failure ends the loop.
        // If the third of five fails, the first two are already in force on the radio and the last
        // two are never sent.
        for (const RadioSettingsSave::Command &command : plan.commands) {
            // Set before sending, so that after a failure it names the command that broke. It is
            // still empty when the failure came earlier, from a missing radio or the range
            // request, and the unlabelled error dialog is used then.
            failureLabel = command.failureLabel;
            co_await send(command.step, plan.values);
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure && !failureLabel.isEmpty()) {
        // Nothing is rolled back; the form keeps what the user entered.
        co_await DialogUtil::showErrorMessage(
            failureLabel + QStringLiteral(": ") + DialogUtil::textForException(failure), R::strings().failed_to_save());
        co_return;
    }
    if (failure) {
        co_await DialogUtil::showErrorException(failure);
    } else {
        co_await DialogUtil::showSuccessMessage(R::strings().settings_saved());
    }
    co_await getSelfInfo(_rereads);
}

// `values` refers to the plan in runSave()'s frame, which lives on because that coroutine awaits
// this one. Starting send() as a task of its own would need a copy.
OwnedTask<void> SettingsScreenState::send(Step step, const RadioSettingsSave::Values &values) {
    // There is no default case, so the compiler can warn when a Step is added without being
    // handled here.
    switch (step) {
    case Step::advertName: co_await call([&] { return context().radio().setAdvertName(values.name); }); break;
    case Step::advertPosition:
        co_await call([&] { return context().radio().setAdvertLatLon(values.latitude, values.longitude); });
        break;
    case Step::otherParams:
        // Only the policy is named; the other parameters take the defaults their struct declares.
        co_await call(
            [&] { return context().radio().setOtherParams({.advertLocationPolicy = values.advertLocationPolicy}); });
        break;
    case Step::radioParams:
        co_await call([&] {
            // Client repeat has no step of its own: it travels with the radio parameters, so
            // changing it means sending frequency, bandwidth, spreading factor and coding rate as
            // well.
            return context().radio().setRadioParamsInKhzAndHz(values.frequencyKhz, values.bandwidthHz,
                                                              values.spreadingFactor, values.codingRate,
                                                              values.clientRepeat);
        });
        break;
    case Step::txPower: co_await call([&] { return context().radio().setTxPower(values.txPower); }); break;
    case Step::pathHashMode:
        co_await call([&] { return context().radio().setPathHashMode(values.pathHashMode); });
        break;
    case Step::setDefaultScope:
        co_await call(
            [&] { return context().radio().setDefaultFloodScope(values.defaultScope, values.defaultScopeKey); });
        break;
    case Step::clearDefaultScope: co_await call([&] { return context().radio().clearDefaultFloodScope(); }); break;
    }
}

// Client repeat.

void SettingsScreenState::toggleClientRepeat() {
    // Only turning repeat on needs the ranges and a confirmation; turning it off works without a
    // radio.
    if (_clientRepeat) return setClientRepeat(false);
    tasks().start(askClientRepeat());
}

OwnedTask<void> SettingsScreenState::askClientRepeat() {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        const std::vector<FrequencyRange> ranges = co_await call([&] { return repeatRanges(context().radio()); });
        const AppLocalizations &s = R::strings();
        if (ranges.empty()) {
            co_await DialogUtil::showErrorMessage(
                s.your_companion_firmware_doesnt_allow_any_frequency_ranges_for_repeat_mode());
            co_return;
        }
        // The form holds megahertz as text and the ranges are in kilohertz, hence the three
        // decimals: "869.525" becomes 869525.
        const std::optional<int64_t> frequency = DecimalUtil::floorScaled(_frequency, 3);
        // The bounds are tested before the cast, which would wrap: 4294967296 would turn into 0
        // and -1 into 4294967295, and either could be judged as a different frequency. Text that
        // gives no number counts as not allowed.
        const bool allowed = frequency && *frequency >= 0 && *frequency <= std::numeric_limits<uint32_t>::max() &&
                             RadioSettingsSave::allowed(uint32_t(*frequency), ranges);
        QList<FrequencyDialogChoice> choices;
        // Each range is offered by its lower edge, which becomes the frequency if the user picks
        // it.
        for (const FrequencyRange &range : ranges)
            choices.append(FrequencyDialogChoice(RadioSettingsSave::rangeChoiceText(range), int(range.lower)));
        const auto answer = co_await call([&] {
            return DialogUtil::showSingleChoiceDialog(
                choices, s.are_you_sure_you_want_your_companion_node_to_act_as_a_portable_repeater(), allowed,
                s.enable_repeat_mode());
        });
        // Two answers go on: a picked range, or OK without a pick, which keeps the frequency
        // already in the form. Anything else leaves the form as it was.
        if (!answer.chosen && !answer.ok) co_return;
        if (answer.chosen) {
            // Back from kilohertz to the form's megahertz: 433050 gives the text for 433.05. The
            // preset name depends on the radio values, so it is worked out again.
            _frequency = DecimalUtil::shortestText(answer.chosen->frequencyKhz / 1000.0);
            recomputePresetName();
        }
        // Nothing is sent to the radio here. The change waits in the form for save(), which checks
        // the frequency against the ranges once more; the message tells the user so.
        setClientRepeat(true);
        co_await DialogUtil::showInfoMessage(s.please_click_the_check_mark_to_save_the_selected_radio_settings());
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure);
}

void SettingsScreenState::showRepeatInfo() {
    tasks().start([this]() -> OwnedTask<void> {
        std::exception_ptr failure;
        try {
            if (!context().hasRadio()) throw DeviceNotConnectedException();
            const std::vector<FrequencyRange> ranges = co_await call([&] { return repeatRanges(context().radio()); });
            const AppLocalizations &s = R::strings();
            // An empty list is a valid answer, not a failure, and shows a "none" line where the
            // ranges would be.
            const QString lines =
                ranges.empty() ? QStringLiteral("- ") + s.none() + QStringLiteral(" -") : rangeLines(ranges);
            co_await DialogUtil::showInfoDialog(s.repeat_mode(),
                                                s.when_enabled_your_companion_node_will_act_as_a_portable_repeater() +
                                                    QStringLiteral("\n\n") + lines);
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (failure) co_await DialogUtil::showErrorException(failure);
    });
}

// Advert location policy.

void SettingsScreenState::toggleAdvertLocationPolicy() {
    // Policy 1 shares the position in adverts and 0 does not, so only the step that starts sharing
    // asks first.
    if (_advertLocationPolicy == 1) {
        setAdvertLocationPolicy(0);
        // Unlike client repeat, the policy is sent at once instead of waiting for save().
        tasks().start(sendAdvertLocationPolicy(0));
        return;
    }
    tasks().start([this]() -> OwnedTask<void> {
        const AppLocalizations &s = R::strings();
        const bool confirmed = co_await call([&] {
            return DialogUtil::showConfirmDialog(s.are_you_sure_you_want_to_share_your_position_in_advert(),
                                                 s.share_position_in_advert());
        });
        if (!confirmed) co_return;
        // The form changes only after the confirmation, so a declined dialog leaves the switch
        // where it was.
        setAdvertLocationPolicy(1);
        co_await sendAdvertLocationPolicy(1);
    });
}

OwnedTask<void> SettingsScreenState::sendAdvertLocationPolicy(int policy) {
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        co_await call([&] { return context().radio().setOtherParams({.advertLocationPolicy = policy}); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // The form keeps the new policy either way.
    if (failure) {
        co_await DialogUtil::showErrorException(failure, R::strings().failed_to_save_setting());
    } else {
        co_await DialogUtil::showSuccessMessage(R::strings().setting_saved());
    }
}

// Clear position, reboot, factory reset.

void SettingsScreenState::clearPosition() { tasks().start(runClearPosition()); }

OwnedTask<void> SettingsScreenState::runClearPosition() {
    const AppLocalizations &s = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(s.are_you_sure_you_want_to_clear_your_position(), s.clear_position());
    });
    if (!confirmed) co_return;
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        // Clearing means writing latitude 0 and longitude 0.
        co_await call([&] { return context().radio().setAdvertLatLon(0, 0); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await DialogUtil::showErrorException(failure);
        // Returning here skips the reread, so the form keeps the position it showed.
        co_return;
    }
    co_await DialogUtil::showSuccessMessage(R::strings().position_cleared());
    // Reads the radio's own information again, so that the form follows the position it now holds.
    co_await getSelfInfo(_rereads);
}

void SettingsScreenState::reboot() { tasks().start(runReboot()); }

OwnedTask<void> SettingsScreenState::runReboot() {
    const AppLocalizations &s = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(s.are_you_sure_you_want_to_reboot_this_device(), s.confirm_reboot(),
                                             s.reboot());
    });
    if (!confirmed) co_return;
    std::exception_ptr failure;
    try {
        if (!context().hasRadio()) throw DeviceNotConnectedException();
        co_await call([&] { return context().radio().reboot(); });
        // The connection is dropped only after the command has gone through, since the command
        // needs it. If reboot() throws, this line is skipped and the screen stays open with the
        // error.
        co_await ConnectionManager::disconnect();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await DialogUtil::showErrorException(failure, R::strings().failed_to_reboot());
        co_return;
    }
    co_await DialogUtil::showSuccessMessage(R::strings().device_is_rebooting_you_will_need_to_reconnect());
    close();
}

OwnedTask<void> SettingsScreenState::runFactoryReset() {
    const std::optional<bool> reset = co_await Navigator::instance().open<FactoryResetScreen>({});
    // No answer and a false one are treated alike: nothing was reset, so the settings stay open.
    if (!reset || !*reset) co_return;
    // Shown first: the screen's tasks end as it closes.
    co_await DialogUtil::showSuccessMessage(R::strings().device_is_factory_resetting(), std::nullopt,
                                            std::chrono::seconds(10));
    close();
}

// Database export.

OwnedTask<void> SettingsScreenState::exportDatabase() {
    // This local pointer and the copy captured by the callback below keep the database alive until
    // the export is written, even if the context lets go of its own.
    const std::shared_ptr<Database> store = context().store();
    if (!store) co_return;
    std::exception_ptr failure;
    try {
        const std::optional<QString> path = co_await call([&] {
            return DialogUtil::saveFile(QStringLiteral("trellune_") + store->name() + QStringLiteral(".db"),
                                        [store](QString target) { return store->exportDatabaseTo(target); });
        });
        // Without a path no file was saved, as when the user cancels, and the task ends without a
        // message.
        if (path) co_await DialogUtil::showSuccessMessage(R::strings().database_exported());
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().failed_to_export());
}
