/*
 * Passes the application's questions and messages to one presenter, held as a plain pointer, and
 * turns its raw answers into results for callers. Without a presenter a request ends at once with
 * its dismissed answer. The pointer can change while a coroutine waits, so methods that await
 * something before using it read it again. Message bars also queue on a shared mutex. The
 * add-contact dialog calls back into this code when its add button is pressed, and that path adds
 * the contact through a function set from outside.
 */
#include "navigation/dialog_util.h"

#include "database/rows/contact_util.h"
#include "navigation/add_contact_screen.h"
#include "navigation/navigation_window.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/int_preference.h"
#include "r.h"
#include "utils/async_mutex.h"
#include "utils/hex_util.h"
#include "utils/user_file.h"

#include <QVariantMap>

#include <stdexcept>

namespace {
// Not owned, and null while no window is shown; whoever sets it must clear it before the presenter
// is destroyed.
DialogPresenter *currentPresenter = nullptr;
DialogUtil::ContactAdder contactAdder;
// Message bars are shown one after the other: the next closes the one before.
AsyncMutex messageBarMutex;
} // namespace

DialogPresenter *DialogUtil::presenter() { return currentPresenter; }

// Does not take the message bar mutex, so it acts at once even while a bar is waiting its turn; a
// bar still queued may appear afterwards.
void DialogUtil::closeAll() {
    if (DialogPresenter *shown = presenter()) shown->closeAll();
}

void DialogUtil::setPresenter(DialogPresenter *presenter) {
    NavigationWindow::install();
    currentPresenter = presenter;
}

QCoro::Task<void> DialogUtil::showMessageBar(DialogPresenter::MessageBarKind kind, QString message, QString title,
                                             std::chrono::milliseconds duration) {
    // The guard lives until the coroutine ends, so closing the old bar and starting the new one
    // form one step. Without it two callers could close the same bar and then show theirs
    // together. It is released once the new bar is on its way, not when its duration ends.
    const AsyncMutex::Guard guard = co_await messageBarMutex.lock();
    if (DialogPresenter *shown = currentPresenter) co_await shown->closeMessageBar();
    // The window may have gone while the earlier bar closed.
    DialogPresenter *shown = currentPresenter;
    if (!shown) co_return;
    // Named first: a braced aggregate inside co_await is destroyed twice by g++ 12.
    DialogPresenter::MessageBar bar{kind, std::move(title), std::move(message), duration};
    co_await shown->showMessageBar(std::move(bar));
}

QCoro::Task<void> DialogUtil::showSuccessMessage(QString message, std::optional<QString> title,
                                                 std::optional<std::chrono::milliseconds> duration) {
    // Both defaults are filled in here, so the shared method needs no optionals: a call with a
    // message alone passes the catalogue's title and 5000 ms.
    co_await showMessageBar(DialogPresenter::MessageBarKind::Success, std::move(message),
                            title.value_or(R::strings().success()), duration.value_or(successDuration));
}

QCoro::Task<void> DialogUtil::showErrorMessage(QString message, std::optional<QString> title,
                                               std::optional<std::chrono::milliseconds> duration) {
    co_await showMessageBar(DialogPresenter::MessageBarKind::Error, std::move(message),
                            title.value_or(R::strings().error()), duration.value_or(errorDuration));
}

QCoro::Task<void> DialogUtil::showInfoMessage(QString message, std::optional<QString> title,
                                              std::optional<std::chrono::milliseconds> duration) {
    co_await showMessageBar(DialogPresenter::MessageBarKind::Info, std::move(message),
                            title.value_or(R::strings().info()), duration.value_or(infoDuration));
}

QString DialogUtil::textForException(const std::exception_ptr &error) { return ShownWindow::textForException(error); }

QCoro::Task<void> DialogUtil::showErrorException(std::exception_ptr error, std::optional<QString> title,
                                                 std::optional<std::chrono::milliseconds> duration) {
    co_await showErrorMessage(textForException(error), std::move(title), duration);
}

QCoro::Task<bool> DialogUtil::showConfirmDialog(QString message, QString title,
                                                std::optional<QString> confirmButtonText,
                                                std::optional<QString> cancelButtonText) {
    if (!currentPresenter) co_return false;
    QString confirm = confirmButtonText.value_or(R::strings().confirm());
    QString cancel = cancelButtonText.value_or(R::strings().dismiss());
    co_return co_await currentPresenter->showConfirmDialog(std::move(message), std::move(title), std::move(confirm),
                                                           std::move(cancel));
}

QCoro::Task<void> DialogUtil::showInfoDialog(QString title, QString message) {
    if (!currentPresenter) co_return;
    co_await currentPresenter->showInfoDialog(std::move(title), std::move(message));
}

QCoro::Task<std::optional<QString>> DialogUtil::showTextInputDialog(QString title, std::optional<QString> hintText,
                                                                    QString initialValue,
                                                                    DialogPresenter::KeyboardType keyboardType) {
    if (!currentPresenter) co_return std::nullopt;
    DialogPresenter::TextInput input{std::move(title), std::move(hintText), std::move(initialValue), keyboardType};
    co_return co_await currentPresenter->showTextInputDialog(std::move(input));
}

QCoro::Task<std::optional<int>> DialogUtil::showPingDialog(QByteArray publicKey) {
    if (!currentPresenter) co_return std::nullopt;
    const int selected = co_await Preferences::lastSelectedPingPathSegmentSize().get();
    // Reading the preference may suspend, and the window may close meanwhile, so the check made on
    // entry no longer counts.
    DialogPresenter *shown = currentPresenter;
    if (!shown) co_return std::nullopt;
    const AppLocalizations &strings = R::strings();
    QList<DialogPresenter::PingRow> rows;
    for (const int size : {1, 2, 4}) {
        // For a key starting with the bytes 12 34 56 78 the rows show 12, 1234 and 12345678. The
        // two-argument arg fills both places in one pass, so a percent sign in the translated text
        // is not taken for a placeholder.
        rows.append({size, QStringLiteral("%1 <%2>").arg(strings.ping(), HexUtil::bytesToHex(publicKey.left(size))),
                     strings.x_byte(size)});
    }
    const std::optional<int> chosen = co_await shown->showPingDialog(strings.ping_zero_hop(), rows, selected);
    // An answer outside the sizes offered counts as a cancel and does not reach the stored
    // preference, which keeps its former value.
    if (!chosen || (*chosen != 1 && *chosen != 2 && *chosen != 4)) co_return std::nullopt;
    co_await Preferences::lastSelectedPingPathSegmentSize().set(*chosen);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> DialogUtil::saveFile(QString suggestedName, QByteArray bytes) {
    if (!currentPresenter) co_return std::nullopt;
    const std::optional<QString> path = co_await currentPresenter->pickSaveFile(std::move(suggestedName));
    if (!path) co_return std::nullopt;
    // An exception from here travels through the task to the caller awaiting it.
    UserFile::write(*path, bytes);
    co_return path;
}

QCoro::Task<std::optional<QString>> DialogUtil::saveFile(QString suggestedName, FileWriter write) {
    if (!currentPresenter) co_return std::nullopt;
    const std::optional<QString> path = co_await currentPresenter->pickSaveFile(std::move(suggestedName));
    if (!path) co_return std::nullopt;
    // The writer is a parameter and stays in this coroutine's frame, so what it captured outlives
    // the task it started.
    QCoro::Task<void> writing = write(*path);
    co_await std::move(writing);
    co_return path;
}

void DialogUtil::setContactAdder(ContactAdder adder) { contactAdder = std::move(adder); }

namespace {
// The add button of the add-contact dialog. Its own coroutine, so that it keeps
// its arguments whatever becomes of the dialog's copy of the action.
QCoro::Task<bool> addContactFromDialog(QString name, QByteArray publicKey, int type) {
    if (!contactAdder) co_return false;
    bool added = false;
    std::exception_ptr failure;
    try {
        added = co_await contactAdder(name, publicKey, type);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the failure is kept and shown after it.
        failure = std::current_exception();
    }
    if (failure) {
        // Without this the dialog would stay open with no word of what went wrong.
        co_await DialogUtil::showErrorException(failure);
        co_return false;
    }
    // A false answer without an exception, such as a declined overwrite, shows no bar and keeps
    // the dialog open. On success the bar is started first and the dialog closes afterwards.
    if (added) co_await DialogUtil::showSuccessMessage(R::strings().contact_has_been_added());
    co_return added;
}
} // namespace

QCoro::Task<void> DialogUtil::showAddContactDialog(QString name, QByteArray publicKey, int type) {
    if (!currentPresenter) co_return;
    DialogPresenter::AddContact contact{name, ContactUtil::formatPublicKeyShort(publicKey), type};
    // Captured by copy, because the button may be pressed again after a failed try and the Edit
    // path below needs the values too.
    DialogPresenter::AddContactAction add = [name, publicKey, type] {
        return addContactFromDialog(name, publicKey, type);
    };
    const auto outcome = co_await currentPresenter->showAddContactDialog(std::move(contact), std::move(add));
    if (outcome != DialogPresenter::AddContactOutcome::Edit) co_return;
    // The dialog has closed; the screen runs on without it.
    Navigator::instance().open<AddContactScreen>({.name = name, .type = type, .publicKey = publicKey},
                                                 Navigator::Push::Always);
}
