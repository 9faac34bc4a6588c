#include "change_guest_password_screen_state.h"

#include "r.h"

const ScreenRegistration &ChangeGuestPasswordScreenState::registration =
    ScreenRegistry::add<ChangeGuestPasswordScreenState>();

// An empty guest password is sent too: it lets anyone in as a guest.
ChangeGuestPasswordScreenState::ChangeGuestPasswordScreenState(Args args, QObject *parent)
    : ChangePasswordScreenState(std::move(args.publicKey), std::move(args.explanation),
                                R::strings().new_guest_password(), QStringLiteral("set guest.password "), true,
                                parent) {}
