/*
 * Holds the radio's numbers and path hash mode between reading and saving them. start follows the
 * stored presets and runs reload, which takes the presets, then the radio's values, then its path
 * hash state. Choosing a preset changes only these held values; the radio gets them on save, whose
 * send writes the radio parameters first and the path hash mode second. The preset name depends on
 * presets and values together, so a change to either has to go through recomputeName.
 */
#include "screens/onboard/set_radio_settings_tab_state.h"

#include "manager/connection_manager.h"
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "utils/result_dropped.h"

#include <cmath>

SetRadioSettingsTabState::SetRadioSettingsTabState(QObject *parent) : QObject(parent) {
    // Presets and values are both still empty here, so this gives the name for no match. The name
    // is a stored string rather than computed on reading, which is why a language change must
    // rebuild it.
    _presetName = RadioPresets::presetName(_presets, _values);
    connect(R::instance(), &R::stringsChanged, this, &SetRadioSettingsTabState::recomputeName);
}

SetRadioSettingsTabState::~SetRadioSettingsTabState() = default;

void SetRadioSettingsTabState::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void SetRadioSettingsTabState::recomputeName() {
    _presetName = RadioPresets::presetName(_presets, _values);
    // This signal also covers the preset list and the path hash properties, so a caller that
    // changes those first needs no emit of its own.
    Q_EMIT valuesChanged();
}

void SetRadioSettingsTabState::takePresets(QList<SuggestedRadioSetting> presets) {
    _presets = std::move(presets);
    recomputeName();
}

QVariantList SetRadioSettingsTabState::presetList() const {
    QVariantList list;
    for (const SuggestedRadioSetting &preset : _presets) {
        list.append(QVariantMap{{QStringLiteral("title"), preset.title},
                                {QStringLiteral("description"), preset.description},
                                {QStringLiteral("frequency"), preset.frequency},
                                {QStringLiteral("bandwidth"), preset.bandwidth},
                                {QStringLiteral("spreadingFactor"), preset.spreadingFactor},
                                {QStringLiteral("codingRate"), preset.codingRate}});
    }
    return list;
}

void SetRadioSettingsTabState::start() {
    // Subscribed before reload starts, so presets that change while the radio is being asked are
    // still taken.
    Preferences::configSuggestedRadioSettingsEntries().onChanged(
        this, [this](const std::optional<QList<SuggestedRadioSetting>> &presets) {
            // An empty optional leaves the current list alone, whereas reload treats an unset
            // entry as an empty list.
            if (presets) takePresets(*presets);
        });
    _tasks.start(reload());
}

OwnedTask<void> SetRadioSettingsTabState::reload() {
    // The presets come first so that the name can be matched as soon as the radio's values arrive.
    takePresets(Preferences::configSuggestedRadioSettingsEntries().value().value_or(QList<SuggestedRadioSetting>()));

    co_await call([this] {
        return showingFailure(
            [this]() -> OwnedTask<void> {
                const SelfInfoResponse selfInfo = co_await ConnectionManager::connection().getSelfInfo();
                // The radio reports kHz and Hz, while Values holds MHz and kHz: 869525 becomes
                // 869.525 and 62500 becomes 62.5. Dividing by 1000.0 keeps the fraction that the
                // exact comparison in RadioPresets::matching needs.
                _values = RadioPresets::Values{selfInfo.radioFreq / 1000.0, selfInfo.radioBw / 1000.0, selfInfo.radioSf,
                                               selfInfo.radioCr};
                recomputeName();
            },
            R::strings().failed_to_fetch_device_info());
    });

    // A separate request, whose failure shows no message: _pathHashSupported then keeps the value
    // it had, true at first.
    try {
        const DeviceInfoResponse deviceInfo = co_await ConnectionManager::connection().getDeviceInfo();
        _pathHashSupported = deviceInfo.firmwareProtocolVersion >= 10;
        // A device that reports no mode clears the held one; pathHashMode then reads -1 and save
        // sends no mode.
        _pathHashMode = deviceInfo.pathHashMode ? std::optional<int>(*deviceInfo.pathHashMode) : std::nullopt;
        Q_EMIT valuesChanged();
    } catch (const ResultDropped &) {
        // Passed on so that a dropped result ends this coroutine instead of being treated like a
        // failed request by the broader handler below.
        throw;
    } catch (const std::exception &) {
        // Path hash settings stay offered.
    }
}

void SetRadioSettingsTabState::chooseRadioPreset() { _tasks.start(choose()); }

OwnedTask<void> SetRadioSettingsTabState::choose() {
    const std::optional<SuggestedRadioSetting> chosen =
        co_await Navigator::instance().open<SuggestedRadioSettingsSelectorBottomSheetState>({});
    // The close button gives no preset.
    if (chosen) applyPreset(*chosen);
}

void SetRadioSettingsTabState::applyPreset(const SuggestedRadioSetting &preset) {
    // Checked before anything is changed, so a refused preset leaves the held values and mode as
    // they were.
    const RadioPresets::Check check = RadioPresets::check(preset);
    if (check != RadioPresets::Check::ok) {
        _tasks.start([message = RadioPresets::refusalText(check)]() -> OwnedTask<void> {
            co_await DialogUtil::showErrorMessage(message);
        });
        return;
    }
    // A preset without a usable path hash size keeps the mode already held. The mode is assigned
    // directly, without setPathHashMode, so that the one signal from recomputeName announces mode
    // and values together.
    if (const std::optional<int> mode = RadioPresets::pathHashModeOf(preset)) _pathHashMode = mode;
    _values = RadioPresets::valuesOf(preset);
    recomputeName();
}

void SetRadioSettingsTabState::setPathHashMode(int mode) {
    // Anything outside 0 to 2 is ignored, including the -1 the getter gives for an unknown mode,
    // so writing that back cannot replace a held mode.
    if (mode < 0 || mode > 2 || _pathHashMode == mode) return;
    _pathHashMode = mode;
    Q_EMIT valuesChanged();
}

void SetRadioSettingsTabState::toggleAdvanced() {
    _advancedShown = !_advancedShown;
    Q_EMIT valuesChanged();
}

void SetRadioSettingsTabState::showPathHashInfo() {
    const AppLocalizations &strings = R::strings();
    const QStringList lines = {
        strings.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
        strings.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
        strings.nodes_running_older_firmware_only_support_1_byte_path_hashes(),
        strings.all_repeaters_and_companion_devices_in_the_path_must_be_updated_to_use_this_feature(),
    };
    QStringList bullets;
    for (const QString &line : lines)
        bullets.append(QStringLiteral("• ") + line);
    _tasks.start(
        [title = strings.path_hash_size(), message = bullets.join(QStringLiteral("\n\n"))]() -> OwnedTask<void> {
            co_await DialogUtil::showInfoDialog(title, message);
        });
}

void SetRadioSettingsTabState::save() {
    if (_busy) return;
    // Names the first absent value only, in the order tested. Getting past this check means all
    // four are present, which send relies on when it dereferences them.
    QString missing;
    if (!_values.frequency) {
        missing = R::strings().frequency_is_required();
    } else if (!_values.bandwidth) {
        missing = R::strings().bandwidth_is_required();
    } else if (!_values.spreadingFactor) {
        missing = R::strings().spreading_factor_is_required();
    } else if (!_values.codingRate) {
        missing = R::strings().coding_rate_is_required();
    }
    if (!missing.isEmpty()) {
        _tasks.start([missing]() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(missing); });
        return;
    }
    setBusy(true);
    // Both arguments are copies taken now, so a preset chosen during the sending changes the page
    // but not what goes out. Without path hash support the mode is left out, and send skips its
    // second request.
    _tasks.start(send(_values, _pathHashSupported ? _pathHashMode : std::nullopt));
}

OwnedTask<void> SetRadioSettingsTabState::send(RadioPresets::Values values, std::optional<int> pathHashMode) {
    std::exception_ptr error = co_await call([&] {
        return failureOf([&] {
            // The nearest whole kHz and Hz: 512.002 MHz is 512002 kHz, as the radio reported it.
            return ConnectionManager::connection().setRadioParams(*values.frequency, *values.bandwidth,
                                                                  *values.spreadingFactor, *values.codingRate, false);
        });
    });
    // If the radio parameters fail, the path hash mode is not attempted.
    if (error) {
        setBusy(false);
        co_await DialogUtil::showErrorException(error);
        co_return;
    }
    // By now the radio parameters have gone through, and a failure here does not take them back.
    // The message therefore names the path hash size as the part that failed, and since saved is
    // not emitted, another save sends both again.
    if (pathHashMode) {
        error = co_await call(
            [&] { return failureOf([&] { return ConnectionManager::connection().setPathHashMode(*pathHashMode); }); });
        if (error) {
            setBusy(false);
            co_await DialogUtil::showErrorMessage(R::strings().path_hash_size() + QStringLiteral(": ") +
                                                      DialogUtil::textForException(error),
                                                  R::strings().failed_to_save());
            co_return;
        }
    }
    // Reached when each request made has succeeded; the flag is lowered before saved, so its
    // listeners find the page idle.
    setBusy(false);
    Q_EMIT saved();
}
