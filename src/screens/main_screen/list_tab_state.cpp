/*
 * Runs what the list tabs have in common: a one-time start that hooks the session's change signal
 * before the tab's own reading, and a search text that reruns the tab's list when it differs.
 */
#include "screens/main_screen/list_tab_state.h"

#include "manager/radio_session.h"

ListTabState::ListTabState(RadioSession &session, QObject *parent) : QObject(parent), _session(session) {}

void ListTabState::start() {
    if (_started) return;
    _started = true;
    connect(&_session, &RadioSession::changed, this, &ListTabState::changed);
    started();
}

void ListTabState::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    refreshList();
}

void ListTabState::clearSearch() {
    const bool searched = !_searchText.isEmpty();
    _searchText.clear();
    _searchController.clear();
    if (searched) refreshList();
}
