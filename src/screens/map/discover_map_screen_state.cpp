/*
 * Registers the discover map screen by name and keeps its opening arguments, which stay fixed for
 * its lifetime.
 */
#include "discover_map_screen_state.h"

const ScreenRegistration &DiscoverMapScreenState::registration =
    ScreenRegistry::add<DiscoverMapScreenState>("DiscoverMapScreen");

DiscoverMapScreenState::DiscoverMapScreenState(Args args, QObject *parent)
    : ScreenState(parent), _args(std::move(args)) {}

DiscoverMapScreenState::~DiscoverMapScreenState() = default;
