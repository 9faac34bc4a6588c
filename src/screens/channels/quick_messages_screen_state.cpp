#include "quick_messages_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/channels/add_quick_message_screen_state.h"
#include "utils/call.h"

namespace {
// Calls with arguments that need destroying go through call(): see
// ChannelMessagesScreenState.
} // namespace

const ScreenRegistration &QuickMessagesScreenState::registration =
    ScreenRegistry::add<QuickMessagesScreenState>("QuickMessagesScreen");

QuickMessagesScreenState::QuickMessagesScreenState(Args, QObject *parent) : ScreenState(parent) {
    _database = context().store();
    if (!_database) return;
    _watch = _database->watchQuickMessages();
    _watch->listen(this, [this](const QList<QuickMessage> &rows) {
        _model.setRows(rows);
        Q_EMIT quickMessagesChanged();
    });
}

QuickMessagesScreenState::~QuickMessagesScreenState() = default;

// The list follows the store: what the add-quick-message screen saves shows here.

void QuickMessagesScreenState::add() { Navigator::instance().open<AddQuickMessageScreenState>({}); }

void QuickMessagesScreenState::edit(int index) {
    if (index < 0 || index >= _model.rows().size()) return;
    Navigator::instance().open<AddQuickMessageScreenState>({.quickMessage = _model.rows().at(index)});
}

void QuickMessagesScreenState::toggleFavourite(int index) {
    if (index < 0 || index >= _model.rows().size() || !_database) return;
    _targetId = _model.rows().at(index).id;
    _targetFavourite = !_model.rows().at(index).isFavourite;
    start(writeFavourite());
}

OwnedTask<void> QuickMessagesScreenState::writeFavourite() {
    const int64_t id = _targetId;
    const bool favourite = _targetFavourite;
    co_await _database->updateQuickMessageIsFavourite(id, favourite);
}

void QuickMessagesScreenState::remove(int index) {
    if (index < 0 || index >= _model.rows().size()) return;
    _targetId = _model.rows().at(index).id;
    start(confirmRemove());
}

OwnedTask<void> QuickMessagesScreenState::confirmRemove() {
    const int64_t id = _targetId;
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_this_quick_message(),
                                             strings.delete_quick_message());
    });
    if (confirmed && _database) co_await _database->deleteQuickMessage(id);
}

void QuickMessagesScreenState::removeAll() { start(confirmRemoveAll()); }

OwnedTask<void> QuickMessagesScreenState::confirmRemoveAll() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_all(), strings.delete_all());
    });
    if (confirmed && _database) co_await _database->deleteAllQuickMessages();
}

void QuickMessagesScreenState::move(int from, int to) {
    QList<QuickMessage> rows = _model.rows();
    if (from < 0 || from >= rows.size() || to < 0 || to >= rows.size() || from == to) return;
    const QuickMessage moving = rows.takeAt(from);
    rows.insert(to, moving);
    _model.setRows(rows);
    _newOrder = rows;
    if (_database) start(writeOrder());
}

OwnedTask<void> QuickMessagesScreenState::writeOrder() {
    const QList<QuickMessage> order = _newOrder;
    co_await call([&] { return _database->updateQuickMessagesOrder(order); });
}

void QuickMessagesScreenState::pick(int index) {
    if (index < 0 || index >= _model.rows().size()) return;
    close(_model.rows().at(index));
}
