/*
 * Turns one map node into the texts of its sheet once, on construction, and closes the sheet with
 * the chosen card. The settings text is filled only for settings the radio can take, and whether
 * it is empty later decides if that card counts.
 */
#include "screens/map/internet_map_node_sheet_state.h"

#include "database/rows/contact_util.h"
#include "r.h"
#include "screens/map/internet_map_nodes.h"
#include "utils/time_util.h"

const ScreenRegistration &InternetMapNodeSheetState::registration =
    ScreenRegistry::add<InternetMapNodeSheetState>("InternetMapNodeSheet");

InternetMapNodeSheetState::InternetMapNodeSheetState(Args args, QObject *parent) : ScreenState(parent) {
    const MapNode &node = args.node;
    _title = ContactUtil::getLabelForContactType(int(node.type.value_or(0)));
    _subtitle = node.name.value_or(QString());
    if (const auto settings = InternetMapNodes::knownSettings(node.params))
        _settingsText = settings->lines().join(QLatin1Char('\n'));
    _publicKeyShort = ContactUtil::formatPublicKeyShort(InternetMapNodes::keyBytes(node));
    _uploaderName = args.uploaderName.value_or(R::strings().unknown());
    if (const auto uploader = InternetMapNodes::uploaderBytes(node))
        _uploaderKeyShort = ContactUtil::formatPublicKeyShort(*uploader);
    if (node.updatedAt) {
        _updatedAgo = TimeUtil::getTimeAgo(*node.updatedAt);
        _updatedAt = TimeUtil::formatTimestampToDateTimeString(*node.updatedAt);
    }
}

// The number is cast to a card only after a case has matched it; any other number, like the
// settings card without known settings, closes with no result.
void InternetMapNodeSheetState::choose(int card) {
    switch (card) {
    case AddContact:
    case CopyPublicKey:
    case DeleteMarker: return close(Card(card));
    case UseRadioSettings: return settingsKnown() ? close(Card(card)) : close();
    default: close();
    }
}
