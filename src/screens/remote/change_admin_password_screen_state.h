/*
 * Adds only the constructor and the registration; the typed text, its check, the sending and the
 * reply are handled by the base class, and the navigation types come from
 * ChangeAdminPasswordScreen.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/change_admin_password_screen.h"
#include "screens/remote/change_password_screen_state.h"

// Changing a node's admin password.
class ChangeAdminPasswordScreenState : public ChangePasswordScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
public:
    using Screen = ChangeAdminPasswordScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit ChangeAdminPasswordScreenState(Args args, QObject *parent = nullptr);
};
