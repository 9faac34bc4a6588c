/*
 * Reads a picked file into a configuration, shows its sections as rows, and runs the import of the
 * ticked ones. The configuration and the selection are separate state, and the rows are built from
 * both whenever they are read. The import works on its own copies and reaches back to the screen
 * through a guarded pointer, for progress texts and for clearing the busy flag. A file must have
 * been read before an import can start.
 */
#include "screens/settings/import_configuration_screen_state.h"

#include "manager/configuration_import.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "screens/settings/configuration_section_rows.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

#include <QPointer>
#include <QVariantMap>

const ScreenRegistration &ImportConfigurationScreenState::registration =
    ScreenRegistry::add<ImportConfigurationScreenState>();

ImportConfigurationScreenState::ImportConfigurationScreenState(Args, QObject *parent)
    : ScreenState(parent), _progress(QStringLiteral("Importing")) {
    // While busy the info text is the progress text, otherwise the invitation, so it changes with
    // the busy flag too.
    connect(this, &ScreenState::busyChanged, this, &ImportConfigurationScreenState::infoTextChanged);
    connect(R::instance(), &R::stringsChanged, this, &ImportConfigurationScreenState::infoTextChanged);
    connect(R::instance(), &R::stringsChanged, this, &ImportConfigurationScreenState::rowsChanged);
}

QString ImportConfigurationScreenState::infoText() const {
    return isBusy() ? _progress : R::strings().please_select_data_to_import();
}

QVariantList ImportConfigurationScreenState::rows() const {
    QVariantList shown;
    if (!_config) return shown;
    for (const ConfigurationSectionRows::Row &row :
         ConfigurationSectionRows::rows(*_config, ConfigurationSectionRows::Purpose::Import)) {
        shown.append(QVariantMap{{QStringLiteral("section"), int(row.section)},
                                 {QStringLiteral("title"), row.title},
                                 {QStringLiteral("subtitle"), row.subtitle},
                                 {QStringLiteral("checked"), _selection.has(row.section)}});
    }
    return shown;
}

void ImportConfigurationScreenState::setSelected(int section, bool selected) {
    // The number is checked before it becomes a Section: 0 to sectionCount - 1 pass, others change
    // nothing.
    if (section < 0 || section >= ConfigurationSelection::sectionCount) return;
    _selection.set(ConfigurationSelection::Section(section), selected);
    Q_EMIT rowsChanged();
}

void ImportConfigurationScreenState::selectAll() {
    _selection = ConfigurationSelection::all();
    Q_EMIT rowsChanged();
}

void ImportConfigurationScreenState::deselectAll() {
    _selection = ConfigurationSelection();
    Q_EMIT rowsChanged();
}

void ImportConfigurationScreenState::selectConfigurationFile() { start(pickFile()); }

OwnedTask<void> ImportConfigurationScreenState::pickFile() {
    DialogPresenter *presenter = DialogUtil::presenter();
    // Without a presenter no dialog can be shown, so the choice ends here quietly.
    if (!presenter) co_return;
    const std::optional<QString> path =
        co_await call([&] { return presenter->pickOpenFile(QStringList{QStringLiteral("* (*)")}); });
    // No path chosen: a configuration read earlier stays loaded.
    if (!path) co_return;
    // The file is read into a local first, so a failed read leaves the loaded configuration and
    // its rows untouched.
    std::optional<CompanionConfig> read;
    try {
        read = co_await call([&] { return ConfigurationImport::readFile(*path); });
    } catch (const ResultDropped &) {
        // Kept apart from the catch-all below, which would otherwise treat a dropped result as an
        // unreadable file.
        throw;
    } catch (...) {
        // Not a configuration: the screen stays on the file choice.
        co_return;
    }
    // Replaces the configuration but not the selection: sections ticked earlier stay ticked if the
    // new file has them. The signal also updates the loaded property.
    _config = std::move(read);
    Q_EMIT rowsChanged();
}

// Stores the step's text and announces it; infoText shows it while the busy flag is set.
void ImportConfigurationScreenState::showProgress(const QString &text) {
    _progress = text;
    Q_EMIT infoTextChanged();
}

// Called from the application's task once the import has returned, and skipped when the screen is
// gone by then.
void ImportConfigurationScreenState::importEnded() { setBusy(false); }

void ImportConfigurationScreenState::importConfiguration() {
    if (isBusy() || !_config) return;
    setBusy(true);
    // The application's: it goes on, and reports, when the screen closes.
    QPointer<ImportConfigurationScreenState> screen(this);
    // The pointer turns null when the screen is destroyed, so a late progress report is dropped
    // instead of touching a dead object.
    ConfigurationImport::Progress progress = [screen](const QString &text) {
        if (screen) screen->showProgress(text);
    };
    // Configuration and selection are copied into the task, so picking another file, changing
    // ticks or closing the screen does not alter a running import. The lambda is mutable because
    // it moves its captured copies onward.
    TaskOwner::application().start(
        [screen, config = *_config, selection = _selection, progress]() mutable -> OwnedTask<void> {
            co_await ConfigurationImport::runWithDialogs(std::move(config), selection, std::move(progress));
            if (screen) screen->importEnded();
        });
}
