/*
 * Builds the repeater form of the shared login state: the constructor moves the contact and texts
 * out of its arguments and fixes the kind to Repeater.
 */
#include "repeater_login_screen_state.h"

const ScreenRegistration &RepeaterLoginScreenState::registration = ScreenRegistry::add<RepeaterLoginScreenState>();

RepeaterLoginScreenState::RepeaterLoginScreenState(Args args, QObject *parent)
    : LoginScreenState({.contact = std::move(args.contact),
                        .kind = Kind::Repeater,
                        .completion = args.completion,
                        .description = std::move(args.description),
                        .hint = std::move(args.hint)},
                       parent) {}
