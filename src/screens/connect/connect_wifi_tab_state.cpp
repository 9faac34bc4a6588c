/*
 * Fills the connect form from the preferences, turns it into a TCP connection and edits the list
 * of past addresses. connect() checks the fields and starts attempt() under the application's task
 * owner, which stores the fields, makes the connection, attaches its listeners and then opens the
 * link. From there events drive the work: "connected" makes the radio current and closes the
 * screen, and a SelfInfoResponse writes the history. The busy flag spans one attempt and keeps a
 * second from starting. Code that can outlive the tab reaches it through a QPointer and checks
 * that first.
 */
#include "screens/connect/connect_wifi_tab_state.h"

#include "connection/tcp_connection.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "navigation/dialog_util.h"
#include "packets/self_info_response.h"
#include "preferences.h"
#include "r.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/connect/tcp_connection_history.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {
// One factory shared by every tab. It starts empty, and makeConnection() then builds a plain
// TCPConnection.
ConnectWifiTabState::ConnectionFactory &factory() {
    static ConnectWifiTabState::ConnectionFactory made;
    return made;
}

TCPConnection *makeConnection(bool autoReconnect, const QString &host, quint16 port) {
    if (factory()) return factory()(autoReconnect, host, port);
    return new TCPConnection(autoReconnect, host, port);
}

// The strings are taken by value because the coroutine may resume after the caller's own have
// gone. It starts from the stored list, as the tab's copy is sorted and filtered and the tab may
// no longer exist.
QCoro::Task<void> storeHistory(QString name, QString host, QString port) {
    const auto stored = Preferences::tcpConnectionHistory().value();
    co_await Preferences::tcpConnectionHistory().set(
        TcpConnectionHistory::updated(stored.value_or(QList<TcpConnectionHistoryEntry>()), name, host, port));
}

// Wraps the task in the type the task owner is given; as a parameter, the moved task lives in this
// coroutine's frame until it finishes.
OwnedTask<void> runTcpConnectForApplication(QCoro::Task<void> task) { co_await std::move(task); }

// The three listeners of a connection the tab made. They stay with the
// connection after the tab has gone.
void listen(TCPConnection *connection, QPointer<ConnectWifiTabState> tab, const QString &host, const QString &port) {
    QPointer<TCPConnection> guarded(connection);
    // Shared through a pointer because the listener's captures are const, yet the flag has to
    // change between calls.
    auto hasConnected = std::make_shared<bool>(false);
    connection->on(std::string("connected"), [guarded, tab, hasConnected](const std::any &) {
        if (!guarded) return;
        // Gives the old value and sets true: false on the first connect, true on each later one.
        // So the first connect becomes current even over another radio, while a later one does so
        // only if no radio, or this one, is current.
        const bool reconnected = std::exchange(*hasConnected, true);
        // A link that comes back never replaces a radio picked since.
        Connection *current = ConnectionManager::currentConnection();
        if (!reconnected || !current || current == guarded) ConnectionManager::setCurrentConnection(guarded);
        if (tab) ConnectScreenState::closeScreen(tab->screenId(), true);
    });
    connection->on(std::string("disconnected"), [guarded](const std::any &argument) {
        // An argument that is not a bool gives null here and counts as no reconnect.
        const bool *willReconnect = eventArg<bool>(argument);
        const bool reconnecting = willReconnect && *willReconnect;
        // The listeners go one turn later, once every listener of this event
        // (the connection manager's state listener among them) has heard it.
        QTimer::singleShot(0, QCoreApplication::instance(), [guarded, reconnecting] {
            if (!guarded) return;
            if (reconnecting) {
                guarded->offAll({std::string("connected"), std::string("disconnected")});
                return;
            }
            guarded->offAll({});
            // Checked in the later turn, so a listener of the same event may have cleared the
            // current connection by then. One that is still current is kept, since the manager
            // still hands it out.
            if (ConnectionManager::currentConnection() != guarded) guarded->deleteLater();
        });
    });
    connection->on(5, [host, port](const std::any &argument) {
        const auto *selfInfo = eventArg<SelfInfoResponse>(argument);
        if (!selfInfo) return;
        // Runs for the application, so the write does not depend on the tab. The name comes from
        // the radio's answer, the address from the attempt.
        TaskOwner::application().start(runTcpConnectForApplication(storeHistory(selfInfo->name, host, port)));
    });
}
} // namespace

void ConnectWifiTabState::setConnectionFactory(ConnectionFactory made) { factory() = std::move(made); }

ConnectWifiTabState::ConnectWifiTabState(QObject *parent) : QObject(parent) {}

ConnectWifiTabState::~ConnectWifiTabState() = default;

// Like the other setters here, it signals only on a real change, so assigning the same value again
// does not wake the bindings.
void ConnectWifiTabState::setScreenId(quint64 id) {
    if (_screenId == id) return;
    _screenId = id;
    Q_EMIT screenIdChanged();
}

void ConnectWifiTabState::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void ConnectWifiTabState::setAutoReconnect(bool on) {
    if (_autoReconnect == on) return;
    _autoReconnect = on;
    Q_EMIT autoReconnectChanged();
}

void ConnectWifiTabState::setHostText(const QString &text) {
    if (_hostText == text) return;
    _hostText = text;
    Q_EMIT hostTextChanged();
}

void ConnectWifiTabState::setPortText(const QString &text) {
    if (_portText == text) return;
    _portText = text;
    Q_EMIT portTextChanged();
}

void ConnectWifiTabState::start() { load(); }

void ConnectWifiTabState::load() {
    // The default goes in first, so a missing or empty stored port leaves 5000 in the field. The
    // host has no default and keeps its text.
    setPortText(QString::fromLatin1(defaultPort));
    const std::optional<QString> host = Preferences::tcpConnectScreenLastUsedHost().value();
    const std::optional<QString> port = Preferences::tcpConnectScreenLastUsedPort().value();
    const bool autoReconnect = Preferences::tcpConnectScreenAutoReconnect().value();
    if (host && !host->isEmpty()) setHostText(*host);
    if (port && !port->isEmpty()) setPortText(*port);
    setAutoReconnect(autoReconnect);

    const auto stored = Preferences::tcpConnectionHistory().value();
    _history.reset(TcpConnectionHistory::forDisplay(stored.value_or(QList<TcpConnectionHistoryEntry>())));
    Q_EMIT historyChanged();
}

// Within this class the name hides QObject::connect.
void ConnectWifiTabState::connect() {
    if (_busy) return;
    setBusy(true);
    // The host exactly as typed; the port as a signed decimal number.
    const QString host = _hostText;
    bool isNumber = false;
    // "abc", "50.5" and an empty text fail here and end quietly. "-1" and "70000" are whole
    // numbers, so they pass and are refused with a message in attempt().
    const qint64 port = _portText.toLongLong(&isNumber, 10);
    if (host.isEmpty() || !isNumber) {
        setBusy(false);
        return;
    }
    TaskOwner::application().start(runTcpConnectForApplication(attempt(_autoReconnect, host, port, this)));
}

QCoro::Task<void> ConnectWifiTabState::attempt(bool autoReconnect, QString host, qint64 port,
                                               QPointer<ConnectWifiTabState> tab) {
    // Written back from the number, so "05000" becomes "5000" and both spellings share one history
    // entry.
    const QString portText = QString::number(port);
    QPointer<TCPConnection> connection;
    std::exception_ptr error;
    try {
        // The fields are stored before the range check and before connecting, so even a refused or
        // failed attempt is offered again next time.
        co_await Preferences::tcpConnectScreenLastUsedHost().set(host);
        co_await Preferences::tcpConnectScreenLastUsedPort().set(portText);
        co_await Preferences::tcpConnectScreenAutoReconnect().set(autoReconnect);
        // Never wrapped into 16 bits: port 70000 is not port 4464.
        if (port < 0 || port > 65535) throw CustomException(R::strings().invalid_port_x(port));
        connection = makeConnection(autoReconnect, host, quint16(port));
        // It outlives the screen, with its listeners.
        connection->setParent(QCoreApplication::instance());
        // Attached before connect(), so that an event raised while the link opens is not missed.
        listen(connection, tab, host, portText);
        co_await connection->connect();
    } catch (const std::exception &) {
        // Kept for later because C++ does not allow co_await inside a catch block, and the dialog
        // below is awaited.
        error = std::current_exception();
    }
    // Reached after success and failure alike; otherwise the tab would stay busy and refuse
    // further attempts. The tab may have gone during the awaits.
    if (tab) tab->setBusy(false);
    if (!error) co_return;
    // The pointer is null when the failure came before the connection was made, as with a port out
    // of range.
    if (connection && ConnectionManager::currentConnection() != connection) connection->deleteLater();
    co_await DialogUtil::showErrorException(error, R::strings().failed_to_connect());
}

void ConnectWifiTabState::connectToEntry(int row) {
    if (_busy || row < 0 || row >= _history.entries().size()) return;
    const TcpConnectionHistoryEntry &entry = _history.entries().at(row);
    // The fields are set first because connect() reads them, not the entry.
    setHostText(entry.host.value_or(QString()));
    setPortText(entry.port.value_or(QString()));
    connect();
}

void ConnectWifiTabState::remove(int row) {
    if (row < 0 || row >= _history.entries().size()) return;
    // Passes a copy of the entry, because the row number alone may point to another entry by the
    // time the user answers.
    _tasks.start(removeEntry(row, _history.entries().at(row)));
}

OwnedTask<void> ConnectWifiTabState::removeEntry(int row, TcpConnectionHistoryEntry entry) {
    const bool confirmed =
        co_await DialogUtil::showConfirmDialog(R::strings().are_you_sure_you_want_to_remove_this_connection(),
                                               R::strings().remove_x(entry.name.value_or(QString())));
    if (!confirmed) co_return;
    // The list may have changed while the question was open.
    if (row >= _history.entries().size() || _history.entries().at(row) != entry) {
        // If row 0 went while row 2 was being asked about, the entry is now found at row 1. When
        // it is gone, indexOf gives -1 and nothing is removed.
        row = int(_history.entries().indexOf(entry));
        if (row < 0) co_return;
    }
    _history.removeAt(row);
    Q_EMIT historyChanged();
    co_await Preferences::tcpConnectionHistory().set(_history.entries());
}
