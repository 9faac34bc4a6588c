#pragma once

#include "database/rows/contact.h"
#include "database/rows/contact_telemetry_data.h"
#include "utils/task_owner.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class KeyedRowListModel;
class QAbstractItemModel;

// The dashboard's cards: one per contact on it, in the stored order (or the
// order a drag just made), each with the contact's last stored readings.
// Fetches wait in one queue and run one at a time; a fetch runs on in the
// application when the dashboard closes, so its readings are still stored,
// but nothing more is taken from the queue. A failure stays on its own card
// until dismissed or fetched again. One ticker keeps the cards' ages current.
class SensorsTabState : public QObject {
    Q_OBJECT
    // Made by the telemetry screen's state; the gallery makes one without a store.
    QML_ELEMENT
    // Rows: key (hex), name, contactType, subtitle, loading, queued, error
    // (empty when none) and groups ([{heading, readings: [{icon, colour,
    // label, value, secondary}]}]).
    Q_PROPERTY(QAbstractItemModel *cards READ cards CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(bool refreshAllEnabled READ isRefreshAllEnabled NOTIFY changed)
    // "notConnected" or "noTelemetry" while no card shows; empty otherwise.
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY changed)
    // A radio is identified and its store open: contacts can be added.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
public:
    static constexpr std::chrono::seconds tickInterval{30};

    explicit SensorsTabState(QObject *parent = nullptr);
    ~SensorsTabState() override;

    // What the screen gives on each rebuild: every contact, the stored
    // readings by key and the dashboard's keys in stored order.
    void setValues(const QList<Contact> &contacts, const QHash<QString, ContactTelemetryData> &readings,
                   const QStringList &dashboardKeys);
    // Rebuilds from the values held (the connection changed).
    void refreshView();

    Q_INVOKABLE void refreshTelemetry(const QString &key);
    Q_INVOKABLE void refreshAllTelemetry();
    Q_INVOKABLE void removeContact(const QString &key);
    Q_INVOKABLE void dismissError(const QString &key);
    // Moves the card at `from` to `to` (the index it takes after the move).
    Q_INVOKABLE void moveCard(int from, int to);
    Q_INVOKABLE void showAddContactSelector();
    Q_INVOKABLE void openDetails(const QString &key);
    Q_INVOKABLE void resetPath(const QString &key);
    // The tile layout of a card `width` pixels wide: {columns, tileWidth}.
    Q_INVOKABLE QVariantMap tileLayout(double width) const;

    QAbstractItemModel *cards() const;
    KeyedRowListModel *cardModel() const { return _cards; }
    int count() const { return int(_displayed.size()); }
    QString headerText() const;
    bool isRefreshAllEnabled() const;
    QString emptyState() const;
    bool canAdd() const;
    // The displayed keys, in display order.
    QStringList displayedKeys() const;
    bool isBusy(const QString &key) const { return _fetching == key || _queue.contains(key); }
    std::optional<QString> fetching() const { return _fetching; }
    const QStringList &queue() const { return _queue; }
    std::optional<QString> error(const QString &key) const;
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void changed();

private:
    struct Readings {
        QByteArray bytes;
        QVariantList groups;
    };

    bool ensureConnected();
    void processQueue();
    OwnedTask<void> workQueue();
    void rebuild();
    const QVariantList &groupsFor(const QString &key, const ContactTelemetryData &row);
    QString subtitleFor(const Contact &contact) const;
    const Contact *displayedContact(const QString &key) const;

    KeyedRowListModel *_cards;
    QTimer _ticker;
    QList<Contact> _contacts;
    QHash<QString, ContactTelemetryData> _readings;
    QStringList _dashboardKeys;
    QList<Contact> _displayed;
    QStringList _queue;
    std::optional<QString> _fetching;
    QHash<QString, QString> _errors;
    std::optional<QStringList> _localOrder;
    // The readings made of each contact's stored bytes, made again only when they change.
    QHash<QString, Readings> _readingsCache;
    TaskOwner _tasks;
};
