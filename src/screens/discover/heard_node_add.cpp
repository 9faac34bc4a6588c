/*
 * Runs the add as one coroutine in a fixed order: look up the key, ask if a contact exists, call
 * the starting hook, send the add, call the ended hook, then show the outcome. Without a database
 * the lookup and the question are skipped.
 */
#include "screens/discover/heard_node_add.h"

#include "database/database.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

OwnedTask<void> HeardNodeAdd::run(std::shared_ptr<Database> database, DiscoveredContact row, Hooks hooks) {
    const AppLocalizations &strings = R::strings();
    const QByteArray key = row.publicKey;
    if (database) {
        const std::optional<Contact> existing = co_await call([&] { return database->getContact(key); });
        if (existing) {
            const bool overwrite = co_await call([&] {
                return DialogUtil::showConfirmDialog(
                    strings.are_you_sure_you_want_to_add_this_contact_existing_contact_will_be_overwritten(),
                    strings.contact_already_exists());
            });
            if (!overwrite) co_return;
        }
    }
    // A refusal here also skips the ended hook, so a starting hook that returns false must leave
    // nothing to be undone.
    if (hooks.starting && !hooks.starting()) co_return;
    RequestManager::AddContactOptions options;
    options.latitude = double(row.advLat) / 1000000;
    options.longitude = double(row.advLon) / 1000000;
    options.lastAdvert = row.lastAdvert;
    bool added = false;
    // Once the screen is gone there is nothing of it to tell: the task ends here.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            added = co_await call([&] { return RequestManager::addContact(int(row.type), key, row.advName, options); });
        });
    });
    if (hooks.ended) hooks.ended();
    // The failure arrives as a value, not a throw, which lets the ended hook run first. An add
    // that returns false without failing shows no message.
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_add_contact()); });
    } else if (added) {
        co_await call([&] { return DialogUtil::showSuccessMessage(strings.contact_has_been_added()); });
    }
}
