/*
 * Holds the chats tab's view state around a chat list model that it uses but does not create.
 * Filter and search calls go straight to the model and also bring the new-chat button back, while
 * scrolling hides or shows the button through an accumulated distance. After start() has run, the
 * preview setting follows the preference.
 */
#include "screens/main_screen/chats_tab_state.h"

#include "modals/new_chat_selector_bottom_sheet_state.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"

ChatsTabState::ChatsTabState(ChatListModel *chats, QObject *parent) : QObject(parent), _chats(chats) {
    connect(_chats, &ChatListModel::countsChanged, this, &ChatsTabState::searchHintChanged);
}

void ChatsTabState::start() {
    // A second call must not connect again, or each preference change would run the handler twice.
    if (_started) return;
    _started = true;
    connect(&Preferences::showChatPreviews(), &BoolPreference::changed, this, [this](std::optional<bool> value) {
        // A change without a value keeps the setting last known.
        if (!value || *value == _showChatPreviews) return;
        _showChatPreviews = *value;
        Q_EMIT showChatPreviewsChanged();
    });
    readPreviewsSetting();
}

void ChatsTabState::readPreviewsSetting() {
    const bool show = Preferences::showChatPreviews().value();
    if (show == _showChatPreviews) return;
    _showChatPreviews = show;
    Q_EMIT showChatPreviewsChanged();
}

QString ChatsTabState::searchHint() const {
    return R::strings().search_x_chats(_chats->totalCount()) + QStringLiteral("...");
}

void ChatsTabState::onScroll(double pixels, double minExtent, double delta) {
    if (pixels <= minExtent) {
        _accumulatedScroll = 0;
        setNewChatButtonVisible(true);
        return;
    }
    if (delta == 0) return;
    // Moves in one direction add up, and a turn starts the sum anew. Deltas of 10, 10 and 10 reach
    // 30, above 24, and hide the button; a following -5 sets the sum to -5, so the button stays
    // hidden until it falls below -24.
    if ((delta > 0) == (_accumulatedScroll > 0)) {
        _accumulatedScroll += delta;
    } else {
        _accumulatedScroll = delta;
    }
    if (_accumulatedScroll > buttonScrollThreshold) {
        setNewChatButtonVisible(false);
    } else if (_accumulatedScroll < -buttonScrollThreshold) {
        setNewChatButtonVisible(true);
    }
}

void ChatsTabState::setFilter(int filter) {
    _chats->setFilterIndex(filter);
    setNewChatButtonVisible(true);
}

void ChatsTabState::setSearchText(const QString &text) {
    _chats->setSearchText(text);
    setNewChatButtonVisible(true);
}

void ChatsTabState::clearSearch() {
    _chats->setSearchText(QString());
    _searchController.clear();
}

void ChatsTabState::showNewChatSelector() {
    // Opened, not awaited: the picker opens the chosen conversation itself.
    Navigator::instance().open<NewChatSelectorBottomSheetState>({});
}

void ChatsTabState::setNewChatButtonVisible(bool visible) {
    if (visible == _newChatButtonVisible) return;
    _newChatButtonVisible = visible;
    Q_EMIT newChatButtonVisibleChanged();
}
