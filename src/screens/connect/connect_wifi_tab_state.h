#pragma once

#include "screens/connect/connect_screen_state.h"
#include "screens/connect/tcp_history_list_model.h"
#include "utils/task_owner.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class TCPConnection;

// The Wi-Fi tab of the connect screen: a radio at a typed host and port, or
// at an address of the history, each entry named after the radio that
// answered there. The connection it makes lives on after the screen closes:
// it becomes current again after a reconnect (unless another radio was made
// current since) and keeps the history up to date while its link lasts.
class ConnectWifiTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qulonglong screenId READ screenId WRITE setScreenId NOTIFY screenIdChanged)
    // The connect screen, which its view gives the tab: sets screenId.
    Q_PROPERTY(ConnectScreenState *screen READ screen WRITE setScreen NOTIFY screenIdChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool autoReconnect READ autoReconnect WRITE setAutoReconnect NOTIFY autoReconnectChanged)
    Q_PROPERTY(QString hostText READ hostText WRITE setHostText NOTIFY hostTextChanged)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY portTextChanged)
    // Roles "name", "host", "port" and "address".
    Q_PROPERTY(QAbstractItemModel *history READ history CONSTANT)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY historyChanged)
public:
    static constexpr const char *defaultPort = "5000";

    // Makes the connection each attempt uses (tests shorten its time-outs).
    using ConnectionFactory = std::function<TCPConnection *(bool autoReconnect, QString host, quint16 port)>;
    // Empty restores the plain TCPConnection.
    static void setConnectionFactory(ConnectionFactory factory);

    explicit ConnectWifiTabState(QObject *parent = nullptr);
    ~ConnectWifiTabState() override;

    // Start-up: the fields from the last attempt and the history.
    Q_INVOKABLE void start();
    // Connects to the host and port typed. An empty host or a port that is
    // not a whole number does nothing; a port outside 0 to 65535 fails.
    Q_INVOKABLE void connect();
    // Takes the entry's host and port into the fields and connects; nothing while busy.
    Q_INVOKABLE void connectToEntry(int row);
    // Asks, then removes the entry and stores the history.
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void toggleAutoReconnect() { setAutoReconnect(!_autoReconnect); }

    quint64 screenId() const { return _screenId; }
    void setScreenId(quint64 id);
    ConnectScreenState *screen() const { return _screen; }
    void setScreen(ConnectScreenState *screen) {
        _screen = screen;
        setScreenId(screen ? screen->screenId() : 0);
    }
    bool busy() const { return _busy; }
    bool autoReconnect() const { return _autoReconnect; }
    void setAutoReconnect(bool on);
    QString hostText() const { return _hostText; }
    void setHostText(const QString &text);
    QString portText() const { return _portText; }
    void setPortText(const QString &text);
    QAbstractItemModel *history() { return &_history; }
    int historyCount() const { return _history.rowCount(); }

Q_SIGNALS:
    void screenIdChanged();
    void busyChanged();
    void autoReconnectChanged();
    void hostTextChanged();
    void portTextChanged();
    void historyChanged();

private:
    void load();
    // The attempt runs for the application: its connection and listeners
    // live on when the tab has gone.
    static QCoro::Task<void> attempt(bool autoReconnect, QString host, qint64 port, QPointer<ConnectWifiTabState> tab);
    OwnedTask<void> removeEntry(int row, TcpConnectionHistoryEntry entry);
    void setBusy(bool busy);

    // Its connect screen, given by the screen's view; 0 closes nothing.
    quint64 _screenId = 0;
    QPointer<ConnectScreenState> _screen;
    bool _busy = false;
    bool _autoReconnect = false;
    QString _hostText;
    QString _portText = QString::fromLatin1(defaultPort);
    TcpHistoryListModel _history;
    TaskOwner _tasks;
};
