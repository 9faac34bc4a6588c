/*
 * Asks before it deletes the connected radio's command history from the open store, then reports
 * success. The radio's name for the subtitle is read once, when the screen is made.
 */
#include "local_command_line_screen_state.h"

#include "database/database.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "screens/settings/connected_radio_name.h"
#include "utils/call.h"

const ScreenRegistration &LocalCommandLineScreenState::registration =
    ScreenRegistry::add<LocalCommandLineScreenState>();

LocalCommandLineScreenState::LocalCommandLineScreenState(Args, QObject *parent)
    : ScreenState(parent), _subtitle(connectedRadioName()) {}

void LocalCommandLineScreenState::deleteCommandHistory() { start(confirmDelete()); }

// The store is held by a shared pointer until the awaited deletion ends, so the object stays alive
// even if its other owners let go of it meanwhile.
OwnedTask<void> LocalCommandLineScreenState::confirmDelete() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_all_command_history(),
                                             strings.delete_command_history());
    });
    // Declining ends here, before the store is touched and without a message.
    if (!confirmed) co_return;
    // The history belongs to the radio whose store is open.
    if (const std::shared_ptr<Database> database = context().store())
        co_await call([&] { return database->deleteLocalCommandLineMessages(); });
    co_await call([&] { return DialogUtil::showSuccessMessage(strings.command_history_deleted()); });
}
