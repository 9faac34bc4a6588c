/*
 * Each delivery of the watched contacts is reduced to those the caller's options admit, then
 * rebuild() narrows that list by the checked types and the search text into _shown and replaces
 * the rows. A row number from the view indexes _shown, so list and rows change together.
 * Multi-select picks live in _selected, apart from what is shown, and keep the order of choosing.
 * The static helpers open this same page for repeaters and turn its result into path text.
 */
#include "modals/contact_selector_bottom_sheet_state.h"

#include "database/rows/contact_util.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "r.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <algorithm>

namespace {
QString typeLabel(int type) {
    const AppLocalizations &strings = R::strings();
    switch (type) {
    case 1: return strings.users();
    case 2: return strings.repeaters();
    case 3: return strings.room_servers();
    default: return strings.sensors();
    }
}
} // namespace

const ScreenRegistration &ContactSelectorBottomSheetState::registration =
    ScreenRegistry::add<ContactSelectorBottomSheetState>("ContactSelectorBottomSheet");

ContactSelectorBottomSheetState::Args ContactSelectorBottomSheetState::repeaterPicker() {
    const AppLocalizations &strings = R::strings();
    // Types 2 and 3 both get a check box, but type 3 starts unchecked.
    return {.title = strings.select_repeaters(),
            .multiSelect = true,
            .allowedTypes = QList<int>{2, 3},
            .initialTypes = {2},
            .emptyTitle = strings.no_repeaters(),
            .emptySubtitle = strings.you_havent_received_any_repeater_adverts()};
}

QCoro::Task<std::optional<QString>> ContactSelectorBottomSheetState::appendPickedRepeaters(QString path,
                                                                                           int bytesPerHop) {
    const std::optional<QList<Contact>> chosen =
        co_await call([] { return Navigator::instance().open<ContactSelectorBottomSheetState>(repeaterPicker()); });
    // A page left without a result gives nullopt, while confirming with nothing chosen gives an
    // empty list and returns the path unchanged.
    if (!chosen) co_return std::nullopt;
    for (const Contact &contact : *chosen) {
        // With one byte per hop, path "a1" and picked keys starting b2 and c3 give "a1,b2,c3"; an
        // empty path gives "b2,c3" without a leading comma.
        if (!path.isEmpty()) path += QLatin1Char(',');
        path += HexUtil::bytesToHex(contact.publicKey.left(bytesPerHop));
    }
    co_return path;
}

ContactSelectorBottomSheetState::ContactSelectorBottomSheetState(Args args, QObject *parent)
    : PickerPage({"name", "type", "shortKey", "selected"}, parent), _title(std::move(args.title)),
      _emptyTitle(std::move(args.emptyTitle)), _emptySubtitle(std::move(args.emptySubtitle)),
      _multiSelect(args.multiSelect) {
    _options.allowedTypes = std::move(args.allowedTypes);
    _options.excludedKeys = QSet<QString>(args.excludedKeys.begin(), args.excludedKeys.end());
    // Type n uses flag n - 1, so a type outside 1 to 4 has no flag and is skipped.
    for (const int type : std::as_const(args.initialTypes))
        if (type >= 1 && type <= 4) _types[size_t(type - 1)] = true;
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _watch = _database->watchContacts();
    _watch->listen(this, [this](const QList<Contact> &contacts) {
        _contacts = PickerLists::contacts(contacts, _options);
        rebuild();
    });
}

QString ContactSelectorBottomSheetState::title() const {
    return _title.isEmpty() ? R::strings().select_contact() : _title;
}

QString ContactSelectorBottomSheetState::emptyTitle() const {
    return _emptyTitle.isEmpty() ? R::strings().no_contacts() : _emptyTitle;
}

QString ContactSelectorBottomSheetState::emptySubtitle() const {
    return _emptySubtitle.isEmpty() ? R::strings().you_dont_have_any_contacts() : _emptySubtitle;
}

QVariantList ContactSelectorBottomSheetState::filters() const {
    QVariantList filters;
    for (int type = 1; type <= 4; ++type) {
        // Without a list of allowed types all four boxes are offered.
        if (_options.allowedTypes && !_options.allowedTypes->contains(type)) continue;
        filters.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("checkbox")},
                                   {QStringLiteral("type"), type},
                                   {QStringLiteral("label"), typeLabel(type)},
                                   {QStringLiteral("checked"), _types[size_t(type - 1)]}});
    }
    return filters;
}

void ContactSelectorBottomSheetState::toggleType(int type) {
    if (type < 1 || type > 4) return;
    // Picks already in _selected are left alone, so a contact hidden by its type's box stays
    // chosen and is still returned by confirm().
    _types[size_t(type - 1)] = !_types[size_t(type - 1)];
    Q_EMIT filtersChanged();
    rebuild();
}

void ContactSelectorBottomSheetState::rebuild() {
    _shown = PickerLists::searchContacts(_contacts, _types, search());
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_shown.size());
    for (const Contact &contact : std::as_const(_shown)) {
        // Matched by id, since _selected holds copies taken when chosen while _contacts is
        // replaced at each delivery.
        const bool selected = std::any_of(_selected.begin(), _selected.end(),
                                          [&](const Contact &chosen) { return chosen.id == contact.id; });
        rows.append({contact.id,
                     {ContactUtil::getDisplayName(contact), int(contact.type),
                      ContactUtil::formatPublicKeyShort(contact.publicKey), selected}});
    }
    this->rows()->replace(rows);
}

void ContactSelectorBottomSheetState::choose(int row) {
    if (row < 0 || row >= _shown.size()) return;
    const Contact contact = _shown.at(row);
    if (!_multiSelect) {
        close(QList<Contact>{contact});
        return;
    }
    const auto chosen =
        std::find_if(_selected.begin(), _selected.end(), [&](const Contact &c) { return c.id == contact.id; });
    // A second tap removes the pick and a third puts it at the end: tapping A, B, A, A leaves B,
    // A.
    if (chosen != _selected.end())
        _selected.erase(chosen);
    else
        _selected.append(contact);
    rebuild();
}

void ContactSelectorBottomSheetState::confirm() { close(_selected); }
