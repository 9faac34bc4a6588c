#pragma once

#include "manager/configuration_selection.h"
#include "navigation/screen_registry.h"
#include "objects/companion_config.h"
#include "screens/settings/export_configuration_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Saves the sections the user picks of the connected radio's configuration
// to a file they choose. The configuration is read from the radio and the
// store when the screen opens; until it is (or when that fails) the screen
// shows its loading indicator. Nothing is picked at first.
class ExportConfigurationScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY rowsChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY infoTextChanged)
    // One map per section the configuration holds: section (its number),
    // title, subtitle, checked.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    using Screen = ExportConfigurationScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ExportConfigurationScreenState(Args args, QObject *parent = nullptr);

    bool isLoaded() const { return _config.has_value(); }
    QString infoText() const;
    QVariantList rows() const;
    ConfigurationSelection selection() const { return _selection; }

    Q_INVOKABLE void setSelected(int section, bool selected);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();
    // Offers the picked sections to the save dialog; ignored while one runs
    // or before the configuration is loaded.
    Q_INVOKABLE void exportConfiguration();

Q_SIGNALS:
    void rowsChanged();
    void infoTextChanged();

private:
    OwnedTask<void> loadConfiguration();
    OwnedTask<void> save();

    std::optional<CompanionConfig> _config;
    ConfigurationSelection _selection;
};
