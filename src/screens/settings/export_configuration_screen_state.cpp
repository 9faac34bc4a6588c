/*
 * Holds two pieces of state, the loaded configuration and the user's selection, and derives the
 * view's rows from both on every read. The constructor starts the load; until it succeeds the
 * configuration is empty, which keeps the rows empty and blocks the export. Changes to the
 * selection emit rowsChanged so that the view reads the rows again. An export encodes the picked
 * sections and hands the bytes to the save dialog, with the busy flag set throughout to keep a
 * second one out.
 */
#include "screens/settings/export_configuration_screen_state.h"

#include "manager/configuration_export.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/settings/configuration_section_rows.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

#include <QDateTime>
#include <QVariantMap>

const ScreenRegistration &ExportConfigurationScreenState::registration =
    ScreenRegistry::add<ExportConfigurationScreenState>();

ExportConfigurationScreenState::ExportConfigurationScreenState(Args, QObject *parent) : ScreenState(parent) {
    // The info text depends on the busy flag as well as on the language, so both signals are
    // passed on as its change signal.
    connect(this, &ScreenState::busyChanged, this, &ExportConfigurationScreenState::infoTextChanged);
    connect(R::instance(), &R::stringsChanged, this, &ExportConfigurationScreenState::infoTextChanged);
    connect(R::instance(), &R::stringsChanged, this, &ExportConfigurationScreenState::rowsChanged);
    start(loadConfiguration());
}

QString ExportConfigurationScreenState::infoText() const {
    return isBusy() ? R::strings().exporting_please_wait() : R::strings().please_select_data_to_export();
}

QVariantList ExportConfigurationScreenState::rows() const {
    QVariantList shown;
    // An empty list here goes with loaded being false; both turn on the same optional and share
    // the rowsChanged signal.
    if (!_config) return shown;
    for (const ConfigurationSectionRows::Row &row :
         ConfigurationSectionRows::rows(*_config, ConfigurationSectionRows::Purpose::Export)) {
        shown.append(QVariantMap{{QStringLiteral("section"), int(row.section)},
                                 {QStringLiteral("title"), row.title},
                                 {QStringLiteral("subtitle"), row.subtitle},
                                 {QStringLiteral("checked"), _selection.has(row.section)}});
    }
    return shown;
}

void ExportConfigurationScreenState::setSelected(int section, bool selected) {
    // The section arrives as a plain int, so it is checked before the cast: 0 to sectionCount - 1
    // pass, anything else is ignored without a signal.
    if (section < 0 || section >= ConfigurationSelection::sectionCount) return;
    _selection.set(ConfigurationSelection::Section(section), selected);
    Q_EMIT rowsChanged();
}

void ExportConfigurationScreenState::selectAll() {
    _selection = ConfigurationSelection::all();
    Q_EMIT rowsChanged();
}

void ExportConfigurationScreenState::deselectAll() {
    _selection = ConfigurationSelection();
    Q_EMIT rowsChanged();
}

OwnedTask<void> ExportConfigurationScreenState::loadConfiguration() {
    try {
        _config = co_await call([] { return RequestManager::getCompanionConfiguration(); });
    } catch (const ResultDropped &) {
        // Rethrown so that the catch-all below does not take a dropped result for a failed load.
        throw;
    } catch (...) {
        // The loading indicator stays.
        co_return;
    }
    Q_EMIT rowsChanged();
}

void ExportConfigurationScreenState::exportConfiguration() {
    if (isBusy() || !_config) return;
    // Set before the task starts, so a second call already stops at the check above.
    setBusy(true);
    start(save());
}

OwnedTask<void> ExportConfigurationScreenState::save() {
    bool saved = false;
    // The failure comes back as a value instead of leaving the coroutine as an exception, so the
    // busy flag is still cleared below.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            const CompanionConfig selected = ConfigurationExport::selectedSections(*_config, _selection);
            const QByteArray bytes = ConfigurationExport::encode(selected);
            // The file name uses the whole configuration's name, not the picked part's, so it does
            // not depend on the selection.
            const QString name = ConfigurationExport::fileName(_config->name, QDateTime::currentDateTime());
            const std::optional<QString> path = co_await call([&] { return DialogUtil::saveFile(name, bytes); });
            saved = path.has_value();
        });
    });
    // Cleared before the messages, so the info text is back to its invitation while they show.
    // With neither a failure nor a path, no message appears.
    setBusy(false);
    const AppLocalizations &strings = R::strings();
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_export_config()); });
    } else if (saved) {
        co_await call([&] { return DialogUtil::showSuccessMessage(strings.config_exported()); });
    }
}
