/*
 * Connects the node's row watch to the subtitle, guards tab changes and turns menu action strings
 * into work. The constructor starts the watch, and its changes are passed on as contactChanged so
 * that the subtitle is read again. A menu choice goes from triggerMenu() to the virtual
 * runMenuAction(), which a subclass can override for its own actions. Deleting the command history
 * is a coroutine that asks first, then needs an open store and the own key, and reports success
 * last.
 */
#include "management_screen_state.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "utils/call.h"

namespace {
constexpr int kCommandLineTxtType = 1;
} // namespace

ManagementScreenState::ManagementScreenState(int firstTab, QByteArray publicKey, bool admin,
                                             std::optional<int> firmwareLevel, QObject *parent)
    : ScreenState(parent), _publicKey(std::move(publicKey)), _admin(admin), _firmwareLevel(firmwareLevel),
      _currentTab(firstTab) {
    // Connected before the watch starts, so that no emission can come without a listener.
    connect(&_watch, &NodeContactWatch::changed, this, &ManagementScreenState::contactChanged);
    // With an empty key no watch is started, so contact() stays empty and so does the subtitle.
    if (!_publicKey.isEmpty()) _watch.start(_publicKey);
}

ManagementScreenState::~ManagementScreenState() = default;

QString ManagementScreenState::subtitle() const {
    return contact() ? ContactUtil::getDisplayName(*contact()) : QString();
}

QString ManagementScreenState::publicKeyHex() const { return QString::fromLatin1(_publicKey.toHex()); }

void ManagementScreenState::setCurrentTab(int tab) {
    // With three tabs, 0 to 2 are accepted while -1 and 3 are ignored. Choosing the current tab
    // again emits nothing.
    if (tab == _currentTab || tab < 0 || tab >= tabs().size()) return;
    _currentTab = tab;
    Q_EMIT currentTabChanged();
    // The menu belongs to the selected tab, so its entries and name must be read again too.
    Q_EMIT menuChanged();
}

// A missing `checked` gives a plain entry (checkable false), while false gives a checkable entry
// that is off; both carry checked false.
QVariantMap ManagementScreenState::menuEntry(const QString &action, const QString &text, std::optional<bool> checked) {
    return {{QStringLiteral("action"), action},
            {QStringLiteral("text"), text},
            {QStringLiteral("checkable"), checked.has_value()},
            {QStringLiteral("checked"), checked.value_or(false)}};
}

QString ManagementScreenState::menuName() const {
    QStringList texts;
    for (const QVariant &entry : menuEntries())
        texts << entry.toMap().value(QStringLiteral("text")).toString();
    return texts.join(QStringLiteral(", "));
}

void ManagementScreenState::triggerMenu(const QString &action) { runMenuAction(action); }

void ManagementScreenState::runMenuAction(const QString &action) {
    if (action == QLatin1String("deleteCommandHistory")) {
        start(deleteCommandHistory());
    } else if (action == QLatin1String("resetPath")) {
        // The key is copied into the closure, so the request reads nothing from this state.
        tasks().start([key = _publicKey]() -> OwnedTask<void> {
            co_await call([&] { return RequestManager::resetContactPath(key); });
        });
    }
}

OwnedTask<void> ManagementScreenState::deleteCommandHistory() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_all_command_history(),
                                             strings.delete_command_history());
    });
    if (!confirmed) co_return;
    // The shared pointer is held across the awaits below, so the store object outlives the
    // deletion even if the current database changes meanwhile.
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    const auto self = ConnectionManager::currentSelfInfo();
    // Without the store or the own key nothing could be deleted.
    if (!database || !self) {
        co_await call(
            [] { return DialogUtil::showErrorException(std::make_exception_ptr(DeviceNotConnectedException())); });
        co_return;
    }
    const QByteArray key = _publicKey;
    const QByteArray own = self->publicKey;
    const bool deleted = co_await call([&] {
        return showingFailure(
            [&] { return database->deleteContactMessageHistoryByTxtType(key, own, kCommandLineTxtType); });
    });
    // The success message is shown only if showingFailure() yielded true.
    if (!deleted) co_return;
    co_await call([&] { return DialogUtil::showSuccessMessage(strings.command_history_deleted()); });
}
