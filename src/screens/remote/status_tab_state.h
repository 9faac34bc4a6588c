#pragma once

#include "screens/remote/node_contact_watch.h"
#include "telemetry/status_row.h"
#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// What the repeater and room server status tabs share: the status request
// with its three attempts, the last rows received (kept through failed
// refreshes) and the form the tab shows: "spinner", "request",
// "unavailable" or "rows". Made by its management screen's state.
class StatusTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
    Q_PROPERTY(QString form READ form NOTIFY formChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY formChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY formChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY formChanged)
    Q_PROPERTY(QString emptyButtonText READ emptyButtonText NOTIFY formChanged)
public:
    ~StatusTabState() override;

    // Requests the status unless a request runs.
    Q_INVOKABLE void load();
    Q_INVOKABLE void showClockHelp();

    QString form() const;
    bool isLoading() const { return _loading; }
    bool hasStatus() const { return _hasStatus; }
    QVariantList rows() const;
    const QList<StatusRow> &statusRows() const { return _rows; }
    QString emptyTitle() const;
    QString emptyText() const;
    QString emptyButtonText() const;
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void formChanged();
    void rowsChanged();

protected:
    StatusTabState(QByteArray publicKey, QObject *parent);

    TaskOwner &tasks() { return _tasks; }

    // One status request; the rows of its answer.
    virtual QCoro::Task<QList<StatusRow>> requestRows(QByteArray publicKey) = 0;
    // Whether the tab, without a status, shows the unavailable form.
    virtual bool showsUnavailable() const = 0;
    virtual QString failureTitle() const = 0;
    virtual QString unreachableText() const = 0;
    virtual QString requestTitle() const = 0;
    virtual QString requestText() const = 0;
    virtual QString unavailableTitle() const = 0;

    bool _requested = false;
    const QByteArray _publicKey;

private:
    OwnedTask<void> runLoad();
    void setLoading(bool loading);

    bool _loading = false;
    bool _hasStatus = false;
    QList<StatusRow> _rows;
    NodeContactWatch _watch{NodeContactWatch::Mode::Rebuild};
    TaskOwner _tasks;
};
