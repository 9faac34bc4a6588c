/*
 * Edits a latitude and a longitude as text, filled by typing, by pasting a pair, by reading the
 * node or by picking a point on a map. Each way ends in the same two fields and positionChanged;
 * save converts them and sends two commands, latitude first. Only text that comes through
 * setLatitude is tried as a pair.
 */
#include "change_position_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/map/position_selector_screen_state.h"
#include "screens/remote/node_reply.h"
#include "screens/remote/node_setting_input.h"
#include "utils/call.h"

const ScreenRegistration &ChangePositionScreenState::registration = ScreenRegistry::add<ChangePositionScreenState>();

ChangePositionScreenState::ChangePositionScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent), _notice(std::move(args.notice)) {}

// A text that pastedPair reads as two values fills both fields, and positionChanged goes out
// twice: first with the raw text, then with the split values. The announcement is a coroutine of
// its own because this setter can't await a dialog.
void ChangePositionScreenState::setLatitude(const QString &text) {
    if (text == _latitude) return;
    _latitude = text;
    Q_EMIT positionChanged();
    const auto pair = NodeSettingInput::pastedPair(text);
    if (!pair) return;
    _latitude = pair->first;
    _longitude = pair->second;
    Q_EMIT positionChanged();
    Q_EMIT pairPasted();
    start(announcePair());
}

OwnedTask<void> ChangePositionScreenState::announcePair() {
    co_await call([] { return DialogUtil::showInfoMessage(R::strings().latitude_and_longitude_have_been_updated()); });
}

void ChangePositionScreenState::setLongitude(const QString &text) {
    if (text == _longitude) return;
    _longitude = text;
    Q_EMIT positionChanged();
}

QString ChangePositionScreenState::reloadButtonText() const {
    const AppLocalizations &strings = R::strings();
    // Without a contact the type counts as 0 and gets the plain label.
    switch (contact() ? contact()->type : 0) {
    case 2: return strings.get_from_repeater();
    case 3: return strings.get_from_room_server();
    default: return strings.reload();
    }
}

// Both replies are read before either field changes; a longitude that is
// not a number leaves the new latitude in place.
void ChangePositionScreenState::getPosition() {
    runNodeAction(QStringLiteral("get"), [this]() -> OwnedTask<void> {
        const QString latitudeReply = co_await command(QStringLiteral("get lat"));
        const QString longitudeReply = co_await command(QStringLiteral("get lon"));
        _latitude = NodeSettingInput::positionFromReply(latitudeReply);
        // Signalled before the longitude is converted, so the new latitude shows even if that
        // conversion ends the action.
        Q_EMIT positionChanged();
        _longitude = NodeSettingInput::positionFromReply(longitudeReply);
        Q_EMIT positionChanged();
    });
}

// A refused "set lat" ends the save: the node would otherwise hold half a
// new position.
void ChangePositionScreenState::save() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        // Both fields are converted before the first command, so edits made while the node answers
        // can't mix two positions.
        const QString latitude = NodeSettingInput::positionForCommand(_latitude);
        const QString longitude = NodeSettingInput::positionForCommand(_longitude);
        const QString latitudeReply = co_await command(QStringLiteral("set lat ") + latitude);
        if (NodeReply::isFailure(latitudeReply)) {
            co_await showReply(latitudeReply, true);
            co_return;
        }
        const QString reply = co_await command(QStringLiteral("set lon ") + longitude);
        co_await showReply(reply, NodeReply::isFailure(reply));
    });
}

void ChangePositionScreenState::pickOnMap() { start(choosePoint()); }

OwnedTask<void> ChangePositionScreenState::choosePoint() {
    const auto latitude = NodeSettingInput::number(_latitude);
    const auto longitude = NodeSettingInput::number(_longitude);
    std::optional<QGeoCoordinate> startPoint;
    // A zero in either field counts as no position: 0 and 10 open the map without a start point,
    // just as a field that gives no number does.
    if (latitude && longitude && *latitude != 0 && *longitude != 0) startPoint = QGeoCoordinate(*latitude, *longitude);
    const std::optional<QGeoCoordinate> chosen = co_await call(
        [&] { return Navigator::instance().open<PositionSelectorScreenState>({.position = startPoint}); });
    if (!chosen) co_return;
    // Six decimals, so 51.5 becomes "51.500000". The fields are set directly, without setLatitude
    // and its look for a pasted pair.
    _latitude = QString::number(chosen->latitude(), 'f', 6);
    _longitude = QString::number(chosen->longitude(), 'f', 6);
    Q_EMIT positionChanged();
}
