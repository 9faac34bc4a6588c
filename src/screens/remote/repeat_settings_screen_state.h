/*
 * Declares the repeat-mode screen as a NodeModeScreenState that adds no fields, signals or
 * overrides of its own; its constructor arguments are what set it apart.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_mode_screen_state.h"
#include "screens/remote/repeat_settings_screen.h"

// Whether a repeater repeats ("repeat").
class RepeatSettingsScreenState : public NodeModeScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
public:
    using Screen = RepeatSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit RepeatSettingsScreenState(Args args, QObject *parent = nullptr);

private:
    static QString descriptionText();
};
