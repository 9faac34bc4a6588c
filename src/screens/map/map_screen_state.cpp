/*
 * Keeps the arguments the map screen was opened with and exposes its two optional coordinates to
 * QML as variants, an absent one becoming an empty QVariant.
 */
#include "map_screen_state.h"

namespace {
QVariant mapScreenCoordinate(const std::optional<QGeoCoordinate> &coordinate) {
    return coordinate ? QVariant::fromValue(*coordinate) : QVariant();
}
} // namespace

const ScreenRegistration &MapScreenState::registration = ScreenRegistry::add<MapScreenState>("MapScreen");

MapScreenState::MapScreenState(Args args, QObject *parent) : ScreenState(parent), _args(std::move(args)) {}

MapScreenState::~MapScreenState() = default;

QVariant MapScreenState::position() const { return mapScreenCoordinate(_args.position); }

QVariant MapScreenState::centre() const { return mapScreenCoordinate(_args.centre); }
