// The user-level contact operations: each combines radio commands, the store
// and what the user is told, and re-reads the contact from the radio.

#include "manager/request_manager.h"

#include "database/database.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/trellune_url_util.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {
// Checked before a contact is added, because the key is sent as a field of fixed width.
constexpr int kPublicKeySize = 32;
constexpr int kOutPathSize = 64;
// The radio's error codes for a contact it holds no recent advert of: 3 when
// asked to share it, 2 (not found) when asked to export it.
constexpr int kShareNoAdvert = 3;
constexpr int kExportNoAdvert = 2;

// The path field the radio expects: exactly 64 bytes.
QByteArray pathField(const QByteArray &path) {
    // Works on a copy, so the caller's path keeps its real length. A 2-byte path gains 62 zero
    // bytes, an empty one becomes 64 zeros, and one longer than 64 bytes is cut. The count of
    // meaningful hops is therefore passed separately, as outPathLen.
    QByteArray field = path;
    field.resize(kOutPathSize, '\0');
    return field;
}

// Shows a failure of sharing or exporting an advert: the radio's "no recent
// advert" answer in words, anything else as it is.
QCoro::Task<void> showShareFailure(std::exception_ptr failure, int noAdvertCode) {
    // The code is a parameter because sharing and exporting answer the same condition with
    // different numbers: 3 means "no recent advert" only for a share and 2 only for an export.
    // Passing the wrong one would show the raw error instead.
    const AppLocalizations &strings = R::strings();
    if (CompanionErrorException::hasCode(failure, noAdvertCode)) {
        co_await ShownWindow::current().showErrorMessage(
            strings.you_havent_received_a_recent_advert_from_this_contact(), strings.failed_to_share_contact());
    } else {
        co_await ShownWindow::current().showErrorException(failure, strings.failed_to_share_contact());
    }
}
} // namespace

// The guard that the operations with dialogs check first; they return without touching the radio
// when it is false.
bool RequestManager::hasView() { return ShownWindow::current().isShown(); }

// Checks the key, refuses the radio's own key, asks before overwriting and then writes the
// contact. false means that no view is shown or the user declined; bad input and radio failures
// are thrown, so a caller must handle both ways out.
QCoro::Task<bool> RequestManager::addContact(int type, QByteArray publicKey, QString name, AddContactOptions options) {
    if (!hasView()) co_return false;
    // A key of another length would shift every later field of the frame and
    // leave a garbled entry in the radio's table.
    if (publicKey.size() != kPublicKeySize) throw std::invalid_argument("a contact's public key is 32 bytes");
    const auto self = ConnectionManager::currentSelfInfo();
    // Skipped while no self info is known, since there is then no own key to compare with.
    if (self && self->publicKey == publicKey)
        throw CustomException(R::strings().you_cant_add_yourself_as_a_contact() + QStringLiteral(" 👻"));

    // The question depends on the store, not on the radio's table: without an open database, or
    // with the option off, the contact is written without asking.
    if (options.shouldCheckForExistingContact) {
        const auto database = DatabaseManager::currentDatabase();
        if (database && co_await database->getContact(publicKey)) {
            const AppLocalizations &strings = R::strings();
            const bool overwrite = co_await ShownWindow::current().showConfirmDialog(
                strings.are_you_sure_you_want_to_add_this_contact_existing_contact_will_be_overwritten(),
                strings.contact_already_exists());
            if (!overwrite) co_return false;
        }
    }

    const QByteArray path = pathField(options.outPath);
    // The options hold degrees while the radio command takes micro-degrees, so 52.25 becomes
    // 52250000. Both conversions come before the command, so a failure in them leaves the radio
    // untouched.
    const int64_t latitude = DecimalUtil::toMicroDegrees(options.latitude, DecimalUtil::maxLatitude);
    const int64_t longitude = DecimalUtil::toMicroDegrees(options.longitude, DecimalUtil::maxLongitude);
    co_await ConnectionManager::connection().addOrUpdateContact(publicKey, type, options.flags, options.outPathLen,
                                                                path, name, options.lastAdvert, latitude, longitude,
                                                                options.lastModified);
    // A caller that adds many contacts can turn this off and sync once at the end; until then the
    // store doesn't reflect the new entry through this call.
    if (options.shouldSyncContactsAfterAdd) co_await syncContact(publicKey);
    co_return true;
}

// Not a coroutine itself: it hands back the other overload's task. That is sound because the
// overload takes its parameters by value, so the temporary options are kept in its own frame.
QCoro::Task<bool> RequestManager::addContact(int type, QByteArray publicKey, QString name) {
    return addContact(type, std::move(publicKey), std::move(name), AddContactOptions());
}

// Returns true only when the radio and, if one is open, the store have both dropped the contact.
// Declining and failing both give false, but a failure has already been shown to the user.
QCoro::Task<bool> RequestManager::removeContact(QByteArray publicKey, bool showConfirmationDialog) {
    if (!hasView()) co_return false;
    const AppLocalizations &strings = R::strings();
    if (showConfirmationDialog) {
        const bool confirmed = co_await ShownWindow::current().showConfirmDialog(
            strings.are_you_sure_you_want_to_remove_this_contact(), strings.remove_contact(), strings.remove());
        if (!confirmed) co_return false;
    }
    std::function<QCoro::Task<void>()> remove = [publicKey]() -> QCoro::Task<void> {
        // The radio goes first: if it refuses, the exception skips the store's delete and the
        // contact stays listed.
        co_await ConnectionManager::connection().removeContact(publicKey);
        if (const auto database = DatabaseManager::currentDatabase())
            co_await database->deleteContactByPublicKey(publicKey);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(remove));
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, strings.failed_to_remove_contact());
        co_return false;
    }
    co_await ShownWindow::current().showSuccessMessage(strings.contact_has_been_removed());
    co_return true;
}

// Touches the store alone, so the custom name never reaches the radio through here;
// updateContactName is the one that changes the name on the radio. Without an open database it
// does nothing.
QCoro::Task<void> RequestManager::renameContact(QByteArray publicKey, std::optional<QString> customName) {
    if (const auto database = DatabaseManager::currentDatabase())
        co_await database->renameContact(std::move(customName), std::move(publicKey));
}

namespace {
using Rewrite = std::function<QCoro::Task<void>(Connection &)>;

// Runs a rewrite of the contact on the radio, shows its failure titled
// `failureTitle`, then re-reads the contact whatever happened.
QCoro::Task<void> rewriteAndResync(QByteArray publicKey, QString failureTitle, Rewrite rewrite) {
    // The connection is looked up when the step runs, inside the captured call, and not when the
    // caller builds its rewrite.
    std::function<QCoro::Task<void>()> step = [rewrite]() { return rewrite(ConnectionManager::connection()); };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(step));
    if (failure) co_await ShownWindow::current().showErrorException(failure, failureTitle);
    // Outside the capture, so a failed re-read goes to the caller, unlike a failed rewrite, which
    // is only shown.
    co_await RequestManager::syncContact(publicKey);
}
} // namespace

// Callables and texts are named before they are awaited: g++ 12 destroys
// temporaries of a co_await expression twice.

QCoro::Task<void> RequestManager::updateContactName(Contact contact, QString name) {
    // This check guards the dialogs that rewriteAndResync may open; that helper doesn't check for
    // a view itself, so each caller must.
    if (!hasView()) co_return;
    Rewrite rewrite = [contact, name](Connection &connection) {
        return connection.setContactName(contact.toRadioContact(), name);
    };
    co_await rewriteAndResync(contact.publicKey, R::strings().failed_to_update_contact(), std::move(rewrite));
}

QCoro::Task<void> RequestManager::updateContactIsFavourite(Contact contact, bool isFavourite) {
    if (!hasView()) co_return;
    Rewrite rewrite = [contact, isFavourite](Connection &connection) {
        return connection.updateContactIsFavourite(contact.toRadioContact(), isFavourite);
    };
    co_await rewriteAndResync(contact.publicKey, R::strings().failed_to_update_contact(), std::move(rewrite));
}

QCoro::Task<void> RequestManager::setDirectContactPath(Contact contact) {
    if (!hasView()) co_return;
    // No hops of 1-byte hashes: the path length byte 0, a direct neighbour.
    Rewrite rewrite = [contact](Connection &connection) {
        return connection.setContactPath(contact.toRadioContact(), QByteArray(), 0, 1);
    };
    co_await rewriteAndResync(contact.publicKey, R::strings().failed_to_update_path(), std::move(rewrite));
}

QCoro::Task<void> RequestManager::forgetContactPosition(Contact contact) {
    if (!hasView()) co_return;
    Rewrite rewrite = [contact](Connection &connection) {
        // Writes 0, 0 in place of a position; fetchContactTelemetry likewise takes a zero
        // coordinate as no position.
        return connection.setContactPosition(contact.toRadioContact(), 0.0, 0.0);
    };
    co_await rewriteAndResync(contact.publicKey, R::strings().failed_to_update_contact(), std::move(rewrite));
}

// With shouldShowResultDialog false a failed reset is swallowed: neither the user nor the caller
// learns of it, and only the contact re-read afterwards shows the path the radio still holds.
QCoro::Task<void> RequestManager::resetContactPath(QByteArray publicKey, bool shouldShowResultDialog) {
    if (!hasView()) co_return;
    std::function<QCoro::Task<void>()> reset = [publicKey] {
        return ConnectionManager::connection().resetPath(publicKey);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(reset));
    if (shouldShowResultDialog) {
        const AppLocalizations &strings = R::strings();
        if (failure) {
            co_await ShownWindow::current().showErrorException(failure, strings.failed_to_reset_path());
        } else {
            co_await ShownWindow::current().showSuccessMessage(strings.path_has_been_reset());
        }
    }
    co_await syncContact(publicKey);
}

QCoro::Task<bool> RequestManager::resetContactLastMod(Contact contact) {
    if (!hasView()) co_return false;
    const QByteArray path = pathField(contact.outPath);
    // Sends the contact's own fields back. advLat and advLon are already micro-degrees, so they go
    // out without the conversion that addContact applies to its options; converting again would
    // scale them a million times. Failures here are thrown, not shown.
    co_await ConnectionManager::connection().addOrUpdateContact(contact.publicKey, int(contact.type),
                                                                int(contact.flags), int(contact.outPathLen), path,
                                                                contact.advName, 0, contact.advLat, contact.advLon);
    co_await syncContact(contact.publicKey);
    co_return true;
}

// Changes nothing in the store, so no sync follows; the outcome is only shown.
QCoro::Task<void> RequestManager::shareContact(QByteArray publicKey) {
    if (!hasView()) co_return;
    std::function<QCoro::Task<void>()> share = [publicKey] {
        return ConnectionManager::connection().shareContact(publicKey);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(share));
    if (failure) {
        co_await showShareFailure(failure, kShareNoAdvert);
    } else {
        co_await ShownWindow::current().showSuccessMessage(R::strings().contact_has_been_adverted());
    }
}

// An empty publicKey asks for the radio's own contact, which is how exportSelfContact uses it. A
// failure to export, to build the link or to copy it all end in the same message, since the three
// steps share one capture.
QCoro::Task<void> RequestManager::exportContact(std::optional<QByteArray> publicKey) {
    if (!hasView()) co_return;
    std::function<QCoro::Task<void>()> copyLink = [publicKey]() -> QCoro::Task<void> {
        const ExportContactResponse exported = co_await ConnectionManager::connection().exportContact(publicKey);
        const QString link = TrelluneUrlUtil::advert(exported.advert);
        co_await ShownWindow::current().copyToClipboard(link);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(copyLink));
    if (failure) co_await showShareFailure(failure, kExportNoAdvert);
}

QCoro::Task<void> RequestManager::exportSelfContact() { co_await exportContact(std::nullopt); }
