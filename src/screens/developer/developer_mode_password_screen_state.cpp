#include "screens/developer/developer_mode_password_screen_state.h"

#include "navigation/dialog_util.h"
#include "preferences.h"
#include "utils/crypto_util.h"
#include "utils/task_owner.h"

const ScreenRegistration &DeveloperModePasswordScreenState::registration =
    ScreenRegistry::add<DeveloperModePasswordScreenState>();

DeveloperModePasswordScreenState::DeveloperModePasswordScreenState(Args args, QObject *parent)
    : ScreenState(parent), _passwordHash(std::move(args.passwordHash)) {}

DeveloperModePasswordScreenState::~DeveloperModePasswordScreenState() = default;

void DeveloperModePasswordScreenState::setPassword(const QString &password) {
    if (_password == password) return;
    _password = password;
    Q_EMIT passwordChanged();
}

void DeveloperModePasswordScreenState::enableDeveloperMode() {
    // The check runs here, on the event loop, as the button never shows a spinner.
    if (!CryptoUtil::bcryptMatches(_password, _passwordHash)) {
        tasks().start(
            []() -> OwnedTask<void> { co_await DialogUtil::showErrorMessage(QStringLiteral("Incorrect password")); });
        return;
    }
    // The message outlives the screen: it is shown once the screen has
    // closed, so that closing the open bars and dialogs does not take it away.
    TaskOwner::application().start([]() -> OwnedTask<void> { co_await Preferences::isDeveloper().set(true); });
    DialogUtil::closeAll();
    close();
    TaskOwner::application().start([]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoMessage(QStringLiteral("You have enabled developer mode :)"),
                                             QStringLiteral("Developer Mode"));
    });
}
