#include "modals/message_actions_sheet_state.h"

#include "utils/navigator.h"

MessageActionsSheetState::MessageActionsSheetState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

void MessageActionsSheetState::choose(const QString &action) { Navigator::instance().close(_screenId, action); }

void MessageActionsSheetState::close() { Navigator::instance().close(_screenId); }
