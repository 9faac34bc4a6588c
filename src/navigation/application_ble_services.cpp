/*
 * Builds the set of callbacks through which the Bluetooth transport reaches the connection
 * manager, the dialogs and the opening of links. The confirmation is awaited by its caller, while
 * error messages and links run as tasks of the application's owner.
 */
#include "navigation/application_ble_services.h"

#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "utils/task_owner.h"

BleAppServices ApplicationBleServices::make() {
    BleAppServices services;
    services.clearCurrentConnection = [](Connection *connection) {
        // A link that ends never clears a radio the user picked since.
        if (connection && ConnectionManager::currentConnection() == connection)
            ConnectionManager::setCurrentConnection(nullptr);
    };
    services.showConfirmDialog = [](QString title, QString message, QString confirmText,
                                    QString cancelText) -> QCoro::Task<bool> {
        // DialogUtil takes the message before the title, the reverse of this callback's order.
        co_return co_await DialogUtil::showConfirmDialog(std::move(message), std::move(title), std::move(confirmText),
                                                         std::move(cancelText));
    };
    services.showErrorMessage = [](QString title, QString message, std::chrono::seconds duration) {
        // The callback returns nothing to await, so the dialog runs in its own task, with the
        // texts captured by copy because the parameters end with the call.
        TaskOwner::application().start([title, message, duration]() -> OwnedTask<void> {
            co_await DialogUtil::showErrorMessage(message, title, duration);
        });
    };
    services.openUrl = [](QString url) {
        TaskOwner::application().start([url]() -> OwnedTask<void> { co_await NavigationUtil::openUrl(url); });
    };
    return services;
}
