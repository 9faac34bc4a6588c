#include "login_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/contact_util.h"
#include "database/rows/path_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "screens/remote/guest_login_policy.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/sensor_management_screen_state.h"
#include "utils/call.h"
#include "utils/hex_util.h"

using namespace std::chrono_literals;

namespace {
constexpr std::chrono::milliseconds kPolicyMessageDuration = 15s;
} // namespace

LoginScreenState::LoginScreenState(Opening opening, QObject *parent)
    : ScreenState(parent), _kind(opening.kind), _completion(opening.completion),
      _description(std::move(opening.description)), _hint(std::move(opening.hint)) {
    connect(&_watch, &NodeContactWatch::changed, this, &LoginScreenState::contactChanged);
    const Contact &given = opening.contact;
    const std::optional<QString> saved = isRoom() ? given.roomPassword : given.repeaterAdminPassword;
    _password = saved.value_or(QString());
    _rememberPassword = !_password.isEmpty();
    if (!given.publicKey.isEmpty()) _watch.start(given.publicKey, given);
}

LoginScreenState::~LoginScreenState() = default;

QByteArray LoginScreenState::publicKey() const { return contact() ? contact()->publicKey : QByteArray(); }

QString LoginScreenState::title() const {
    switch (_kind) {
    case Kind::Room: return R::strings().room_login();
    case Kind::Sensor: return R::strings().sensor_login();
    case Kind::Repeater: break;
    }
    return R::strings().repeater_login();
}

QString LoginScreenState::subtitle() const { return isRoom() ? QString() : contactName(); }

QString LoginScreenState::contactName() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QString();
}

QString LoginScreenState::description() const {
    if (isSensor()) return R::strings().please_login_to_manage_this_sensor();
    if (isRoom()) return R::strings().please_login_to_access_this_room();
    return _description.value_or(R::strings().please_log_in_to_manage_this_repeater());
}

QString LoginScreenState::hint() const {
    if (isSensor()) return QString();
    if (isRoom()) {
        return R::strings().some_public_rooms_may_allow_access_with_the_password_x(
            QString::fromLatin1(publicRoomPassword));
    }
    return _hint.value_or(R::strings().some_repeater_owners_may_allow_guests_to_view_metrics_without_a_password());
}

QString LoginScreenState::loginButtonText() const {
    const QString hops = contact() ? PathUtil::getContactHopsAwayAsString(*contact()) : QString();
    return R::strings().log_in() + QStringLiteral(" • ") + hops;
}

QString LoginScreenState::directSubtitle() const {
    switch (_kind) {
    case Kind::Room: return R::strings().log_in_directly_to_this_room();
    case Kind::Sensor: return R::strings().log_in_directly_to_this_sensor();
    case Kind::Repeater: break;
    }
    return R::strings().log_in_directly_to_this_repeater();
}

bool LoginScreenState::isResumeSessionAvailable() const {
    return _kind == Kind::Repeater && contact() && contact()->remoteManagementIsAdmin &&
           contact()->remoteManagementLastFirmwareVerLevel;
}

void LoginScreenState::setPassword(const QString &password) {
    if (password == _password) return;
    _password = password;
    Q_EMIT passwordChanged();
}

void LoginScreenState::setPasswordVisible(bool visible) {
    if (visible == _passwordVisible) return;
    _passwordVisible = visible;
    Q_EMIT passwordVisibleChanged();
}

void LoginScreenState::setRememberPassword(bool remember) {
    if (remember == _rememberPassword) return;
    _rememberPassword = remember;
    Q_EMIT rememberPasswordChanged();
}

void LoginScreenState::login() {
    if (isBusy() || !contact()) return;
    setBusy(true);
    start(runLogin());
}

OwnedTask<void> LoginScreenState::runLogin() {
    const QString password = _password;
    const Contact node = *contact();
    if (_kind == Kind::Repeater) {
        const GuestLoginPolicy::Settings settings = co_await call([] { return GuestLoginPolicy::readSettings(); });
        if (const auto refusal = GuestLoginPolicy::refusal(password, int(node.outPathLen), settings)) {
            setBusy(false);
            co_await call([&] { return DialogUtil::showInfoMessage(*refusal, std::nullopt, kPolicyMessageDuration); });
            co_return;
        }
    }
    std::optional<LoginSuccessPush> reply;
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            reply = co_await call([&] { return ConnectionManager::connection().login(node.publicKey, password); });
            const std::optional<QString> remembered = _rememberPassword ? std::optional(password) : std::nullopt;
            if (const std::shared_ptr<Database> database = DatabaseManager::currentDatabase()) {
                if (isRoom()) {
                    co_await call([&] { return database->setRoomPassword(node.publicKey, remembered); });
                } else if (isSensor()) {
                    // Stored before the rights are looked at: a refused login keeps the ticked password too.
                    co_await call([&] { return database->setRepeaterAdminPassword(node.publicKey, remembered); });
                } else {
                    co_await call([&] { return database->setRepeaterAdminPassword(node.publicKey, remembered); });
                    const std::optional<int64_t> level =
                        reply->firmwareVerLevel ? std::optional<int64_t>(*reply->firmwareVerLevel) : std::nullopt;
                    co_await call([&] {
                        return database->setLastRemoteManagementSessionInfo(node.publicKey, level, reply->isAdmin == 1);
                    });
                }
            }
        });
    });
    setBusy(false);
    if (failure) {
        co_await showLoginFailure(failure, password);
        co_return;
    }
    if (isSensor()) {
        co_await openSensorManagement(reply->isAdmin == 1);
        co_return;
    }
    if (isRoom()) {
        // Through the conversation's own way in, which dismisses the room's notifications first.
        closeThenOpen([key = node.publicKey, response = *reply] {
            ContactMessagesScreen::open(key, {.roomLoginResponse = response});
        });
        co_return;
    }
    openManagement(reply->isAdmin == 1,
                   reply->clockAtLogin ? std::optional<int64_t>(*reply->clockAtLogin) : std::nullopt,
                   reply->firmwareVerLevel ? std::optional<int>(*reply->firmwareVerLevel) : std::nullopt);
}

OwnedTask<void> LoginScreenState::showLoginFailure(std::exception_ptr failure, QString password) {
    const AppLocalizations &strings = R::strings();
    if (DialogUtil::textForException(failure) == QLatin1String("timeout")) {
        QString message;
        if (isSensor()) {
            message = strings.the_password_you_entered_may_be_incorrect_or_this_sensor_may_be_unreachable();
        } else if (isRoom()) {
            message = strings.the_password_you_entered_may_be_incorrect_or_this_room_may_be_unreachable();
        } else if (password.isEmpty()) {
            message =
                strings.you_didnt_enter_a_password_guest_access_may_be_disabled_or_this_repeater_may_be_unreachable();
        } else {
            message = strings.the_password_you_entered_may_be_incorrect_or_the_repeater_may_be_unreachable();
        }
        co_await call([&] { return DialogUtil::showErrorMessage(message, strings.failed_to_login()); });
        co_return;
    }
    co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_login()); });
}

void LoginScreenState::closeThenOpen(std::function<void()> openNext) {
    if (_completion) {
        close(true);
        return;
    }
    close();
    openNext();
}

void LoginScreenState::openManagement(bool admin, std::optional<int64_t> clockAtLogin,
                                      std::optional<int> firmwareLevel) {
    closeThenOpen([args = RepeaterManagementScreenState::Args{.publicKey = publicKey(),
                                                              .isAdmin = admin,
                                                              .clockAtLogin = clockAtLogin,
                                                              .firmwareLevel = firmwareLevel}] {
        Navigator::instance().open<RepeaterManagementScreenState>(args, Navigator::Push::UnlessOnTop);
    });
}

OwnedTask<void> LoginScreenState::openSensorManagement(bool admin) {
    if (!admin) {
        const AppLocalizations &strings = R::strings();
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.you_dont_have_permission_to_access_the_administration_panel(),
                                                strings.access_denied());
        });
        co_return;
    }
    closeThenOpen([key = publicKey()] {
        Navigator::instance().open<SensorManagementScreenState>({.publicKey = key}, Navigator::Push::UnlessOnTop);
    });
}

void LoginScreenState::useExistingSession() {
    if (isBusy() || _kind != Kind::Repeater || !contact()) return;
    const std::optional<int64_t> level = contact()->remoteManagementLastFirmwareVerLevel;
    openManagement(contact()->remoteManagementIsAdmin.value_or(false), std::nullopt,
                   level ? std::optional<int>(int(*level)) : std::nullopt);
}

void LoginScreenState::loginDirect() {
    if (!contact()) return;
    tasks().start([this, node = *contact()]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::setDirectContactPath(node); });
        login();
    });
}

void LoginScreenState::loginFlood() {
    if (!contact()) return;
    tasks().start([this, key = contact()->publicKey]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::resetContactPath(key, false); });
        login();
    });
}

void LoginScreenState::openDetails() { Navigator::instance().open<ContactScreenState>({.publicKey = publicKey()}); }

void LoginScreenState::openSetPath() {
    if (!contact()) return;
    Navigator::instance().open<SetContactPathScreenState>({.contact = *contact()});
}

void LoginScreenState::resetPath() {
    tasks().start([key = publicKey()]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::resetContactPath(key); });
    });
}

void LoginScreenState::viewMessagesOffline() {
    ContactMessagesScreen::open(publicKey(), {.infoBannerText = R::strings().sending_disabled_when_viewing_offline(),
                                              .showMessageComposer = false});
}
