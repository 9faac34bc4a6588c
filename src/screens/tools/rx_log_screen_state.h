#pragma once

#include "database/rows/channel.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/rx_log_list_model.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The packets the radio reported hearing, live, oldest first, each decoded
// into readable lines when it is first shown. The log can be copied as JSON,
// saved to a file and cleared; it lives in RxMemoryLogger, not here.
class RxLogScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)
    // "Showing 3 Packets".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY entriesChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    explicit RxLogScreenState(Args args, QObject *parent = nullptr);
    ~RxLogScreenState() override;

    QAbstractItemModel *entries() { return &_model; }
    RxLogListModel &model() { return _model; }
    int entryCount() const { return _model.rowCount(); }
    QString subtitle() const;
    bool connected() const { return _connected; }

    Q_INVOKABLE void copyLog();
    Q_INVOKABLE void saveLog();
    Q_INVOKABLE void clearLog();
    Q_INVOKABLE void copyText(const QString &text);

Q_SIGNALS:
    // Before a new log list is applied (the view notes whether it is at the
    // bottom), and after.
    void entriesAboutToChange();
    void entriesChanged();
    void connectedChanged();

private:
    void setEntries(const QList<RxLogEntry> &entries);

    bool _connected = false;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _channelsWatch;
    RxLogListModel _model;
};
