/*
 * Backs the command-line screen of one contact: it remembers whether the permission banner was
 * closed and deletes the contact's command history. Each of the two actions starts a coroutine and
 * returns at once. Deletion goes through a question, the database call and a success message, and
 * stops at the first step that does not succeed.
 */
#include "contact_command_line_screen_state.h"

#include "database/rows/contact_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "utils/call.h"

namespace {
// Command-line traffic among the direct messages.
constexpr int64_t commandLineTextType = 1;
} // namespace

const ScreenRegistration &ContactCommandLineScreenState::registration =
    ScreenRegistry::add<ContactCommandLineScreenState>("ContactCommandLineScreen");

// Takes over the contact from the arguments; the subtitle and the deletion both use this copy.
ContactCommandLineScreenState::ContactCommandLineScreenState(Args args, QObject *parent)
    : ScreenState(parent), _contact(std::move(args.contact)) {
    loadPreferences();
}

ContactCommandLineScreenState::~ContactCommandLineScreenState() = default;

QString ContactCommandLineScreenState::subtitle() const { return ContactUtil::getDisplayName(_contact); }

void ContactCommandLineScreenState::loadPreferences() {
    _hasSeenBanner = Preferences::hasSeenRemoteCliRequiresPermission().value();
    Q_EMIT bannerChanged();
}

void ContactCommandLineScreenState::closeBanner() { start(rememberBannerClosed()); }

OwnedTask<void> ContactCommandLineScreenState::rememberBannerClosed() {
    co_await call([] { return Preferences::hasSeenRemoteCliRequiresPermission().set(true); });
    // Set only after the write has been awaited, so the banner stays until the choice is stored.
    _hasSeenBanner = true;
    Q_EMIT bannerChanged();
}

void ContactCommandLineScreenState::deleteCommandHistory() { start(deleteHistory()); }

OwnedTask<void> ContactCommandLineScreenState::deleteHistory() {
    const auto &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_all_command_history(),
                                             strings.delete_command_history());
    });
    if (!confirmed) co_return;
    // The work runs inside showingFailure, and its result decides whether the success message
    // follows.
    const bool deleted = co_await call([this] {
        return showingFailure([this]() -> OwnedTask<void> {
            // Read after the question was answered, so the database and radio are those current at
            // that moment, not when the screen opened.
            const auto database = DatabaseManager::currentDatabase();
            const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
            // Without both, nothing would be deleted while success was reported.
            if (!database || !self) throw DeviceNotConnectedException();
            const QByteArray ownKey = self->publicKey;
            // Capturing by reference works because the awaiting coroutine keeps its locals, ownKey
            // among them, until the call ends. The contact's key, the radio's own key and the text
            // type together limit what is deleted.
            co_await call([&] {
                return database->deleteContactMessageHistoryByTxtType(_contact.publicKey, ownKey, commandLineTextType);
            });
        });
    });
    if (!deleted) co_return;
    co_await call([] { return DialogUtil::showSuccessMessage(R::strings().command_history_deleted()); });
}
