#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/experimental_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Switches of features still being tried out: faster channel syncing, and
// the radio's clock for the time stamps of direct messages and remote
// commands. All three are preferences the view binds through AppSettings and
// writes at once; the state only opens and closes the screen.
class ExperimentalSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Screen = ExperimentalSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ExperimentalSettingsScreenState(Args args, QObject *parent = nullptr);
    ~ExperimentalSettingsScreenState() override;
};
