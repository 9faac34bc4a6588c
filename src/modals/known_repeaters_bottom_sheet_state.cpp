/*
 * Shows a list fixed at construction: the nodes are merged once from the caller's two lists, and
 * no database is watched. Row numbers equal positions in _nodes, which choose() uses to find the
 * node and pick the screen for a contact or a discovered one.
 */
#include "modals/known_repeaters_bottom_sheet_state.h"

#include "database/rows/contact_util.h"
#include "navigation/navigator.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "utils/hex_util.h"

const ScreenRegistration &KnownRepeatersBottomSheetState::registration =
    ScreenRegistry::add<KnownRepeatersBottomSheetState>("KnownRepeatersBottomSheet");

KnownRepeatersBottomSheetState::KnownRepeatersBottomSheetState(Args args, QObject *parent)
    : PickerPage({"name", "type", "iconName", "shortKey"}, parent), _prefix(std::move(args.prefix)),
      _nodes(PickerLists::knownRepeaters(args.contacts, args.discovered)) {
    // No watch will trigger a first build, so the constructor fills the rows itself.
    rebuild();
}

QString KnownRepeatersBottomSheetState::prefixText() const {
    // Bytes a1 b2 give "<a1b2...>"; an empty prefix gives "<...>".
    return QStringLiteral("<") + HexUtil::bytesToHex(_prefix) + QStringLiteral("...>");
}

void KnownRepeatersBottomSheetState::rebuild() {
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_nodes.size());
    for (qsizetype i = 0; i < _nodes.size(); ++i) {
        const PickerLists::KnownRepeater &node = _nodes.at(i);
        // The position is the row's key, which stays with its node because _nodes does not change
        // after construction.
        rows.append({int64_t(i),
                     {node.name, node.type, ContactUtil::getIconForContactType(node.type),
                      ContactUtil::formatPublicKeyShort(node.publicKey)}});
    }
    this->rows()->replace(rows);
}

void KnownRepeatersBottomSheetState::choose(int row) {
    if (row < 0 || row >= _nodes.size()) return;
    const PickerLists::KnownRepeater &node = _nodes.at(row);
    // The page stays open beneath the node's screen.
    if (node.isContact)
        Navigator::instance().open<ContactScreenState>({.publicKey = node.publicKey});
    else
        Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = node.publicKey});
}
