/*
 * Shows the stored presets, fetches the configuration, then shows the stored presets again. Both
 * passes go through loadPreferences(), which fills _entries and calls rebuild() to filter them
 * into _shown and the model. choose() answers from _shown, so that list must stay in step with the
 * model's rows.
 */
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"

#include "manager/config_manager.h"
#include "modals/picker_lists.h"
#include "preferences.h"

const ScreenRegistration &SuggestedRadioSettingsSelectorBottomSheetState::registration =
    ScreenRegistry::add<SuggestedRadioSettingsSelectorBottomSheetState>("SuggestedRadioSettingsSelectorBottomSheet");

SuggestedRadioSettingsSelectorBottomSheetState::SuggestedRadioSettingsSelectorBottomSheetState(Args, QObject *parent)
    : PickerPage({"title", "description"}, parent) {
    reload();
}

SuggestedRadioSettingsSelectorBottomSheetState::~SuggestedRadioSettingsSelectorBottomSheetState() = default;

void SuggestedRadioSettingsSelectorBottomSheetState::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void SuggestedRadioSettingsSelectorBottomSheetState::reload() { start(runReload()); }

OwnedTask<void> SuggestedRadioSettingsSelectorBottomSheetState::runReload() {
    setLoading(true);
    loadPreferences();
    setLoading(false);
    // A failed fetch keeps what is stored.
    co_await ConfigManager::fetchAndUpdateConfig();
    // The preferences are read again without looking at the fetch's outcome; if nothing changed,
    // the same list is built once more.
    loadPreferences();
}

void SuggestedRadioSettingsSelectorBottomSheetState::loadPreferences() {
    const std::optional<QString> message = Preferences::configSuggestedRadioSettingsInfoMessage().value();
    const std::optional<QList<SuggestedRadioSetting>> entries =
        Preferences::configSuggestedRadioSettingsEntries().value();
    const QString info = message.value_or(QString());
    if (info != _infoMessage) {
        _infoMessage = info;
        Q_EMIT infoMessageChanged();
    }
    // Replaced on each load, whereas the message above signals only when its text differs. Unset
    // presets become an empty list.
    _entries = entries.value_or(QList<SuggestedRadioSetting>());
    rebuild();
}

void SuggestedRadioSettingsSelectorBottomSheetState::rebuild() {
    _shown.clear();
    QList<KeyedRowListModel::Row> rows;
    // The entries have no identity of their own: a row is told apart by its place among them.
    for (const qsizetype i : PickerLists::searchSuggestedSettings(_entries, search())) {
        // _shown and the model grow together, so a row number fits both. If places 1 and 3 match,
        // they become rows 0 and 1 with keys 1 and 3, and choose(1) returns the entry at place 3.
        _shown.append(_entries.at(i));
        rows.append({int64_t(i), {_entries.at(i).title, _entries.at(i).description}});
    }
    // The local list hides the rows() method, hence the explicit this.
    this->rows()->replace(rows);
}

void SuggestedRadioSettingsSelectorBottomSheetState::choose(int row) {
    if (row < 0 || row >= _shown.size()) return;
    close(_shown.at(row));
}
