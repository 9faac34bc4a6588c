/*
 * Holds a message and its action keys unchanged for the life of the page and closes with the key
 * chosen. The channel and contact sheets differ in their message type, which the base's template
 * constructor wraps in a QVariant before it reaches the shared constructor here.
 */
#include "modals/message_actions_sheet_state.h"

#include "widgets/message_action_rows.h"

const ScreenRegistration &ChannelMessageActionsSheetState::registration =
    ScreenRegistry::add<ChannelMessageActionsSheetState>("ChannelMessageActionsSheet");
const ScreenRegistration &ContactMessageActionsSheetState::registration =
    ScreenRegistry::add<ContactMessageActionsSheetState>("ContactMessageActionsSheet");

MessageActionsSheetState::MessageActionsSheetState(QVariant message, bool isOutgoing, QStringList actionKeys,
                                                   QObject *parent)
    : ScreenState(parent), _message(std::move(message)), _isOutgoing(isOutgoing), _actionKeys(std::move(actionKeys)) {}

MessageActionsSheetState::~MessageActionsSheetState() = default;

QVariantList MessageActionsSheetState::actions() const { return messageActionRows(_actionKeys); }

void MessageActionsSheetState::choose(const QString &action) {
    // A key that was not offered is ignored and the sheet stays open.
    if (_actionKeys.contains(action)) close(action);
}

ChannelMessageActionsSheetState::ChannelMessageActionsSheetState(Args args, QObject *parent)
    : MessageActionsSheetState(std::move(args), parent) {}

ContactMessageActionsSheetState::ContactMessageActionsSheetState(Args args, QObject *parent)
    : MessageActionsSheetState(std::move(args), parent) {}
