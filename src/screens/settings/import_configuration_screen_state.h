#pragma once

#include "manager/configuration_selection.h"
#include "navigation/screen_registry.h"
#include "objects/companion_config.h"
#include "screens/settings/import_configuration_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Reads a configuration file the user picks and applies the sections they
// select to the connected radio (ConfigurationImport). Once started, the
// import belongs to the application: it runs to its end and tells its
// outcome even when the screen has closed meanwhile.
class ImportConfigurationScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY rowsChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
    // One map per section the file holds: section (its number), title,
    // subtitle, checked.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    using Screen = ImportConfigurationScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ImportConfigurationScreenState(Args args, QObject *parent = nullptr);

    bool isLoaded() const { return _config.has_value(); }
    // The step running while busy, else the invitation to pick sections.
    QString infoText() const;
    QVariantList rows() const;
    ConfigurationSelection selection() const { return _selection; }

    // The open dialog, then the file read off the event loop. Cancelling, or
    // a file that is no configuration, leaves the screen as it was.
    Q_INVOKABLE void selectConfigurationFile();
    Q_INVOKABLE void setSelected(int section, bool selected);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();
    // Ignored while an import runs or before a file is read.
    Q_INVOKABLE void importConfiguration();

Q_SIGNALS:
    void rowsChanged();
    void infoTextChanged();

private:
    OwnedTask<void> pickFile();
    void showProgress(const QString &text);
    void importEnded();

    std::optional<CompanionConfig> _config;
    ConfigurationSelection _selection;
    QString _progress;
};
