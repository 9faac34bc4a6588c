/*
 * Binds the shared password form to one node command: the typed text goes straight after the
 * prefix, so saving abc sends "password abc".
 */
#include "change_admin_password_screen_state.h"

#include "r.h"

const ScreenRegistration &ChangeAdminPasswordScreenState::registration =
    ScreenRegistry::add<ChangeAdminPasswordScreenState>();

// The node's "password" command; a password is required.
ChangeAdminPasswordScreenState::ChangeAdminPasswordScreenState(Args args, QObject *parent)
    : ChangePasswordScreenState(std::move(args.publicKey), std::move(args.explanation),
                                R::strings().new_admin_password(), QStringLiteral("password "), false, parent) {}
