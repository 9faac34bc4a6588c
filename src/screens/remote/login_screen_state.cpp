#include "login_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "screens/remote/guest_login_policy.h"
#include "utils/call.h"
#include "utils/contact_messages_screen.h"
#include "utils/contact_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigator.h"
#include "utils/path_util.h"
#include "utils/result_dropped.h"
#include "utils/route.h"

using namespace std::chrono_literals;

namespace {
constexpr std::chrono::milliseconds kPolicyMessageDuration = 15s;
} // namespace

LoginScreenState::LoginScreenState(QObject *parent) : QObject(parent) {
    connect(&_watch, &NodeContactWatch::changed, this, &LoginScreenState::contactChanged);
}

LoginScreenState::~LoginScreenState() = default;

void LoginScreenState::open(const QString &kind, const QVariant &contact, const QVariantMap &options) {
    _screenId = Navigator::instance().topId();
    _room = kind == QLatin1String("room");
    if (!_room) {
        _completion = options.value(QStringLiteral("completion")).toBool();
        if (options.contains(QStringLiteral("description"))) {
            _description = options.value(QStringLiteral("description")).toString();
        }
        if (options.contains(QStringLiteral("hint"))) _hint = options.value(QStringLiteral("hint")).toString();
    }
    const Contact given = contact.value<Contact>();
    const std::optional<QString> saved = _room ? given.roomPassword : given.repeaterAdminPassword;
    setPassword(saved.value_or(QString()));
    setRememberPassword(!_password.isEmpty());
    _watch.start(given.publicKey, given);
    Q_EMIT openedChanged();
    Q_EMIT contactChanged();
}

QByteArray LoginScreenState::publicKey() const { return contact() ? contact()->publicKey : QByteArray(); }

QString LoginScreenState::title() const { return _room ? R::strings().room_login() : R::strings().repeater_login(); }

QString LoginScreenState::subtitle() const { return _room ? QString() : contactName(); }

QString LoginScreenState::contactName() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QString();
}

QString LoginScreenState::description() const {
    if (_room) return R::strings().please_login_to_access_this_room();
    return _description.value_or(R::strings().please_log_in_to_manage_this_repeater());
}

QString LoginScreenState::hint() const {
    if (_room) {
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
    return _room ? R::strings().log_in_directly_to_this_room() : R::strings().log_in_directly_to_this_repeater();
}

bool LoginScreenState::isResumeSessionAvailable() const {
    return !_room && contact() && contact()->remoteManagementIsAdmin && contact()->remoteManagementLastFirmwareVerLevel;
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

void LoginScreenState::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void LoginScreenState::login() {
    if (_busy || !contact()) return;
    setBusy(true);
    _tasks.start(runLogin());
}

OwnedTask<void> LoginScreenState::runLogin() {
    const QString password = _password;
    const Contact node = *contact();
    if (!_room) {
        const GuestLoginPolicy::Settings settings = co_await call([] { return GuestLoginPolicy::readSettings(); });
        if (const auto refusal = GuestLoginPolicy::refusal(password, int(node.outPathLen), settings)) {
            setBusy(false);
            co_await call([&] { return DialogUtil::showInfoMessage(*refusal, std::nullopt, kPolicyMessageDuration); });
            co_return;
        }
    }
    std::optional<LoginSuccessPush> reply;
    std::exception_ptr failure;
    try {
        Connection &connection = ConnectionManager::connection();
        reply = co_await call([&] { return connection.login(node.publicKey, password); });
        const std::optional<QString> remembered = _rememberPassword ? std::optional(password) : std::nullopt;
        if (const std::shared_ptr<Database> database = DatabaseManager::currentDatabase()) {
            if (_room) {
                co_await call([&] { return database->setRoomPassword(node.publicKey, remembered); });
            } else {
                co_await call([&] { return database->setRepeaterAdminPassword(node.publicKey, remembered); });
                const std::optional<int64_t> level =
                    reply->firmwareVerLevel ? std::optional<int64_t>(*reply->firmwareVerLevel) : std::nullopt;
                co_await call([&] {
                    return database->setLastRemoteManagementSessionInfo(node.publicKey, level, reply->isAdmin == 1);
                });
            }
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        co_await showLoginFailure(failure, password);
        co_return;
    }
    if (_room) {
        if (_completion) {
            Navigator::instance().close(_screenId, true);
            co_return;
        }
        Navigator::instance().close(_screenId);
        ContactMessagesScreen::open(node.publicKey, {.roomLoginResponse = *reply});
        co_return;
    }
    QVariantMap arguments{{QStringLiteral("publicKey"), HexUtil::bytesToHex(node.publicKey)},
                          {QStringLiteral("isAdmin"), reply->isAdmin == 1}};
    if (reply->clockAtLogin) arguments.insert(QStringLiteral("clockAtLogin"), qint64(*reply->clockAtLogin));
    if (reply->firmwareVerLevel) arguments.insert(QStringLiteral("firmwareLevel"), int(*reply->firmwareVerLevel));
    closeThenOpen(Route::screen(QStringLiteral("RepeaterManagementScreen"), arguments));
}

OwnedTask<void> LoginScreenState::showLoginFailure(std::exception_ptr failure, QString password) {
    const AppLocalizations &strings = R::strings();
    if (DialogUtil::textForException(failure) == QLatin1String("timeout")) {
        QString message;
        if (_room) {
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

// Closes the login screen, then opens what follows it; with a completion the
// screen closes with true and its opener goes on.
void LoginScreenState::closeThenOpen(const Route &next) {
    Navigator &navigator = Navigator::instance();
    if (_completion) {
        navigator.close(_screenId, true);
        return;
    }
    navigator.close(_screenId);
    navigator.open(next, Navigator::Push::UnlessOnTop);
}

void LoginScreenState::useExistingSession() {
    if (_busy || _room || !contact()) return;
    QVariantMap arguments{{QStringLiteral("publicKey"), HexUtil::bytesToHex(contact()->publicKey)},
                          {QStringLiteral("isAdmin"), contact()->remoteManagementIsAdmin.value_or(false)}};
    if (contact()->remoteManagementLastFirmwareVerLevel) {
        arguments.insert(QStringLiteral("firmwareLevel"), int(*contact()->remoteManagementLastFirmwareVerLevel));
    }
    closeThenOpen(Route::screen(QStringLiteral("RepeaterManagementScreen"), arguments));
}

void LoginScreenState::loginDirect() {
    if (!contact()) return;
    _tasks.start([this, node = *contact()]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::setDirectContactPath(node); });
        login();
    });
}

void LoginScreenState::loginFlood() {
    if (!contact()) return;
    _tasks.start([this, key = contact()->publicKey]() -> OwnedTask<void> {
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
    _tasks.start([key = publicKey()]() -> OwnedTask<void> {
        co_await call([&] { return RequestManager::resetContactPath(key); });
    });
}

void LoginScreenState::viewMessagesOffline() {
    ContactMessagesScreen::open(publicKey(), {.infoBannerText = R::strings().sending_disabled_when_viewing_offline(),
                                              .showMessageComposer = false});
}

void LoginScreenState::goBack() { Navigator::instance().goBack(); }
