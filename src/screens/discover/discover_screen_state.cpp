/*
 * Drives the discover screen: it turns taps, menu choices and stored preferences into calls on the
 * list model, and runs the longer actions as coroutine tasks. Changes to the filter pass through
 * setFilter and changes to the selection through setSelection, which update the model before they
 * signal the view. The rows themselves come from the model, which follows the database on its own;
 * actions that delete or remove only ask the store or the request manager. _selection, _selecting
 * and _adding live here, and the model gets copies of the two sets to flag its rows.
 */
#include "screens/discover/discover_screen_state.h"

#include "manager/database_manager.h"
#include "manager/discovered_contacts_import.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/nullable_int_preference.h"
#include "preferences/string_list_preference.h"
#include "r.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/discover/heard_node_add.h"
#include "screens/settings/contact_settings_screen.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <algorithm>

namespace {
// The type names setTypeFilter accepts; they must match the ones DiscoverList compares with.
const QStringList kTypes{QStringLiteral("all"), QStringLiteral("chat"), QStringLiteral("repeater"),
                         QStringLiteral("room"), QStringLiteral("sensor")};
} // namespace

// Initialising this static is what adds the screen to the registry.
const ScreenRegistration &DiscoverScreenState::registration = ScreenRegistry::add<DiscoverScreenState>();

DiscoverScreenState::DiscoverScreenState(Args, QObject *parent) : ScreenState(parent) {
    // Connected before attach, which can change the list right away when no database is open.
    connect(&_model, &DiscoverListModel::listChanged, this, &DiscoverScreenState::listChanged);
    _database = DatabaseManager::currentDatabase();
    _model.attach(_database);
    if (_database) {
        // The watch is kept in a member beside the listener, which feeds the contact keys behind
        // the rows' added flags.
        _contactsWatch = _database->watchContacts();
        _contactsWatch->listen(this, [this](const QList<Contact> &contacts) { _model.setContacts(contacts); });
    }
    // A size chosen on the map tab applies here at once.
    connect(&Preferences::filterDiscoverContactsByPathHashSize(), &NullableIntPreference::changed, this,
            [this](std::optional<int64_t> size) {
                // Starts from the current filter, so that only the hash size changes and the
                // search text and order stay.
                DiscoverList::Filter filter = _model.filter();
                filter.hashSize = size ? std::optional<int>(int(*size)) : std::nullopt;
                setFilter(filter);
            });
    // Replaces the filter's defaults with the stored choices before the screen is used.
    readPreferences();
}

DiscoverScreenState::~DiscoverScreenState() = default;

// Order and search text are not among the stored preferences read here, so they keep their current
// values.
void DiscoverScreenState::readPreferences() {
    const bool showAdded = Preferences::shouldDiscoverListShowAddedContacts().value();
    const QStringList types = Preferences::filterDiscoverContactsBy().value();
    const std::optional<int64_t> size = Preferences::filterDiscoverContactsByPathHashSize().value();
    DiscoverList::Filter filter = _model.filter();
    filter.showAdded = showAdded;
    filter.types = types;
    filter.hashSize = size ? std::optional<int>(int(*size)) : std::nullopt;
    setFilter(filter);
}

void DiscoverScreenState::setFilter(const DiscoverList::Filter &filter) {
    // Compared before the model takes the new filter; afterwards the two queries would be equal.
    const bool queryChanged = filter.query != _model.filter().query;
    _model.setFilter(filter);
    Q_EMIT filterChanged();
    // this-> is needed because the local bool hides the signal of the same name.
    if (queryChanged) Q_EMIT this->queryChanged();
}

void DiscoverScreenState::setView(int view) {
    if (view != 0 && view != 1) return;
    // Comes before the check for the same view, so choosing the current view again also ends the
    // selection.
    setSelection({}, false);
    if (_view == view) return;
    _view = view;
    // Going back to view 0 does not clear this flag.
    if (view == 1) _mapOpened = true;
    Q_EMIT viewChanged();
}

QString DiscoverScreenState::selectionTitle() const { return R::strings().x_selected(int(_selection.size())); }

QString DiscoverScreenState::order() const { return DiscoverList::orderName(_model.filter().order); }

// Uses the count taken before the search, so the hint does not change with the text typed.
QString DiscoverScreenState::searchHint() const {
    return DiscoverList::searchHint(_model.filteredCount(), _model.filter().types);
}

QString DiscoverScreenState::emptyState() const {
    if (_model.rowCount() > 0) return QString();
    return query().isEmpty() ? QStringLiteral("noAdverts") : QStringLiteral("noResults");
}

void DiscoverScreenState::setQuery(const QString &query) {
    DiscoverList::Filter filter = _model.filter();
    // The same text again would only cause a needless rebuild and a filterChanged signal.
    if (filter.query == query) return;
    filter.query = query;
    setFilter(filter);
}

void DiscoverScreenState::clearSearch() { setQuery(QString()); }

void DiscoverScreenState::setOrder(const QString &order) {
    const std::optional<DiscoverList::Order> chosen = DiscoverList::orderFromName(order);
    // An unknown name leaves the order as it is. The order lasts as long as this screen, since it
    // is not saved.
    if (!chosen) return;
    DiscoverList::Filter filter = _model.filter();
    filter.order = *chosen;
    setFilter(filter);
}

void DiscoverScreenState::setTypeFilter(const QString &type) {
    if (!kTypes.contains(type)) return;
    DiscoverList::Filter filter = _model.filter();
    filter.types = QStringList{type};
    // The list changes at once and the choice is saved afterwards in a task, which carries its own
    // copy of the types because filter is gone by then.
    setFilter(filter);
    tasks().start([types = filter.types]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::filterDiscoverContactsBy().set(types); });
    });
}

void DiscoverScreenState::setHashSizeFilter(int size) {
    if (size < 0 || size > 3) return;
    DiscoverList::Filter filter = _model.filter();
    // 0 stands for any size and becomes no value; 1 to 3 are taken as they are.
    filter.hashSize = size == 0 ? std::nullopt : std::optional<int>(size);
    setFilter(filter);
    tasks().start([size]() -> OwnedTask<void> {
        NullableIntPreference &preference = Preferences::filterDiscoverContactsByPathHashSize();
        // No filter is stored as a cleared preference and not as 0, which is why readPreferences
        // can pass the value on unchanged.
        if (size == 0) {
            co_await preference.clear();
        } else {
            const std::optional<int64_t> value = size;
            co_await call([&] { return preference.set(value); });
        }
    });
}

// Unlike the other filters, this one is saved first and then read back, so the list changes only
// once the preference has been set.
void DiscoverScreenState::toggleShowAdded() {
    const bool showAdded = !_model.filter().showAdded;
    tasks().start([this, showAdded]() -> OwnedTask<void> {
        co_await Preferences::shouldDiscoverListShowAddedContacts().set(showAdded);
        readPreferences();
    });
}

bool DiscoverScreenState::autoAddSettingsShown() { return Navigator::hasScreen<ContactSettingsScreen>(); }

void DiscoverScreenState::openAutoAddSettings() { Navigator::instance().open<ContactSettingsScreen>({}); }

void DiscoverScreenState::importJson() {
    tasks().start([]() -> OwnedTask<void> { co_await DiscoveredContactsImport::importWithDialogs(); });
}

void DiscoverScreenState::exportJson() {
    // Copies all heard rows, whatever the filter hides, before the task starts; later changes to
    // the list do not reach the export.
    const QList<DiscoveredContact> rows = _model.heardRows();
    tasks().start(
        [rows]() -> OwnedTask<void> { co_await call([&] { return RequestManager::exportDiscoveredContacts(rows); }); });
}

void DiscoverScreenState::clearList() { start(confirmClear()); }

OwnedTask<void> DiscoverScreenState::confirmClear() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_the_discovered_list(),
                                             strings.clear_discover_list());
    });
    // The database is checked because the screen can run without one.
    if (confirmed && _database) co_await _database->deleteAllDiscoveredContacts();
}

// While selecting, a tap marks or unmarks the row; otherwise it opens the node's own screen.
void DiscoverScreenState::tap(int row) {
    if (!validRow(row)) return;
    if (_selecting) {
        toggle(row);
        return;
    }
    Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = _model.visibleRow(row).publicKey});
}

void DiscoverScreenState::longPress(int row) {
    // Once selecting, a long press does nothing, so it cannot replace the rows already chosen.
    if (!validRow(row) || _selecting) return;
    setSelection({_model.visibleRow(row)}, true);
}

void DiscoverScreenState::toggle(int row) {
    if (!validRow(row)) return;
    // Refers into the model's rows, which setSelection rebuilds; the node is copied into the
    // selection before that happens.
    const DiscoveredContact &node = _model.visibleRow(row);
    QList<DiscoveredContact> selection = _selection;
    // Compares whole rows, as the model does for its selected flag.
    const qsizetype at = selection.indexOf(node);
    if (at >= 0)
        selection.removeAt(at);
    else
        selection.append(node);
    // Worked out before the list is moved from. Taking away the last chosen row also leaves
    // selection mode.
    const bool stillSelecting = !selection.isEmpty();
    setSelection(std::move(selection), stillSelecting);
}

// Takes the rows that pass both filter and search, and replaces what was selected before.
void DiscoverScreenState::selectAll() { setSelection(_model.visibleRows(), true); }

// Stays in selection mode with nothing chosen, whereas leaveSelection ends the mode.
void DiscoverScreenState::deselectAll() { setSelection({}, true); }

void DiscoverScreenState::leaveSelection() { setSelection({}, false); }

// Keeps the rule that a selection exists only in selection mode: {} with true is allowed, rows
// with false are not. An unchanged state returns early, without a rebuild or a signal.
void DiscoverScreenState::setSelection(QList<DiscoveredContact> selection, bool selecting) {
    if (!selecting) selection.clear();
    if (selection == _selection && selecting == _selecting) return;
    _selection = std::move(selection);
    _selecting = selecting;
    _model.setSelection(_selection);
    Q_EMIT selectionChanged();
}

void DiscoverScreenState::exportSelected() {
    const QList<DiscoveredContact> rows = _selection;
    tasks().start(
        [rows]() -> OwnedTask<void> { co_await call([&] { return RequestManager::exportDiscoveredContacts(rows); }); });
}

void DiscoverScreenState::deleteSelected() { start(removeSelection()); }

OwnedTask<void> DiscoverScreenState::removeSelection() {
    const AppLocalizations &strings = R::strings();
    // Taken now because the selection is empty by the time the success message needs the number.
    const int count = int(_selection.size());
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remove_the_selected_nodes_from_discover(),
                                             strings.remove_x_nodes(count));
    });
    if (!confirmed) co_return;
    // From the last selected to the first; each removed row leaves the selection.
    const QList<DiscoveredContact> walk = _selection;
    // The index is signed, so the loop can end at -1, and an empty selection skips it.
    for (qsizetype i = walk.size() - 1; i >= 0; --i) {
        const DiscoveredContact row = walk.at(i);
        const bool removed = co_await call([&] {
            return showingFailure([&]() -> OwnedTask<void> {
                if (_database) co_await _database->deleteDiscoveredContactById(row.id);
            });
        });
        // Stops at the first row that fails and keeps it selected with the rows not yet tried. If
        // the third of five fails, the fifth and fourth are gone and three stay selected.
        if (!removed) co_return;
        // Read again on each pass, since the selection may have changed while the deletion was
        // awaited.
        QList<DiscoveredContact> rest = _selection;
        rest.removeOne(row);
        setSelection(std::move(rest), true);
    }
    setSelection({}, false);
    co_await call([&] { return DialogUtil::showSuccessMessage(strings.removed_x_nodes(count)); });
}

void DiscoverScreenState::add(int row) {
    if (!validRow(row)) return;
    start(addNode(_model.visibleRow(row)));
}

// Takes the row by value, because the model can rebuild its rows while the coroutine is suspended.
OwnedTask<void> DiscoverScreenState::addNode(DiscoveredContact row) {
    // Copied out before row is moved into run; both callbacks need the key later.
    const QByteArray key = row.publicKey;
    // Checked here for an add already under way, and again in the starting callback, because the
    // key is entered only there. Two taps can both pass this first check.
    if (_adding.contains(key)) co_return;
    co_await HeardNodeAdd::run(_database, std::move(row),
                               {.starting =
                                    [this, key] {
                                        // A second tap while the question was open.
                                        if (_adding.contains(key)) return false;
                                        // From here until the ended callback the row carries the
                                        // adding flag and another add of the same key returns
                                        // early.
                                        _adding.insert(key);
                                        _model.setAdding(_adding);
                                        return true;
                                    },
                                .ended =
                                    [this, key] {
                                        // Takes the key out again, so that the node can be added
                                        // anew, and clears the flag in the model.
                                        _adding.remove(key);
                                        _model.setAdding(_adding);
                                    }});
}

void DiscoverScreenState::removeContact(int row) {
    if (!validRow(row)) return;
    // Passes the key by value, as the row may have moved or gone before the question is answered.
    start(confirmRemoveContact(_model.visibleRow(row).publicKey));
}

OwnedTask<void> DiscoverScreenState::confirmRemoveContact(QByteArray publicKey) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(
            strings.this_node_is_already_in_your_contats_list_would_you_like_to_remove_this_contact(),
            strings.remove_added_contact());
    });
    if (!confirmed) co_return;
    // Leaves the model alone; the row's added flag follows the contacts watch set up in the
    // constructor.
    co_await call([&] { return RequestManager::removeContact(publicKey, false); });
}

// The first press in selection mode only ends that mode; the next one leaves the screen.
void DiscoverScreenState::back() {
    if (_selecting) {
        setSelection({}, false);
        return;
    }
    goBack();
}
