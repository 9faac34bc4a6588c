#pragma once

#include "database/rows/contact.h"
#include "utils/task_owner.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Sets a contact's outgoing path by hand: hop hashes typed as text or picked
// from the stored repeaters, each entry listed with the repeaters it
// matches, then written to the radio and the contact read back.
class SetContactPathScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString pathText READ pathText WRITE setPathText NOTIFY pathTextChanged)
    // 1, 2 or 3 (4 for a stored 4-byte path, until another is chosen).
    Q_PROPERTY(int bytesPerHop READ bytesPerHop NOTIFY bytesPerHopChanged)
    // Whether the bytes-per-hop choice shows (protocol 10 and later).
    Q_PROPERTY(bool multiByte READ isMultiByte NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    // Roles: "firstByte", "title", "countText", "manyRepeaters".
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
public:
    static constexpr const char *screenName = "SetContactPathScreen";

    explicit SetContactPathScreenState(QObject *parent = nullptr);
    ~SetContactPathScreenState() override;

    // `contact`: the stored Contact row whose path is set.
    Q_INVOKABLE void open(const QVariant &contact);
    Q_INVOKABLE void setBytesPerHop(int size);
    Q_INVOKABLE void removePathIndex(int index);
    // The floating add button: the repeater picker.
    Q_INVOKABLE void pickRepeaters();
    // A tap on an entry row.
    Q_INVOKABLE void showKnownRepeaters(int index);
    Q_INVOKABLE void showPathHashSizeInfo();
    Q_INVOKABLE void save();
    Q_INVOKABLE void goBack();

    bool isBusy() const { return _busy; }
    QString pathText() const { return _pathText; }
    void setPathText(const QString &text);
    int bytesPerHop() const { return _bytesPerHop; }
    bool isMultiByte() const { return _multiByte; }
    QString hint() const;
    QString infoText() const;
    QString subtitle() const;
    QAbstractItemModel *entries() { return &_entries; }
    // The parsed entries' hop hashes and candidates.
    struct PathItem {
        int index = 0;
        QByteArray hash;
        QList<Contact> possibleRepeaters;
    };
    const QList<PathItem> &pathItems() const { return _items; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void busyChanged();
    void pathTextChanged();
    void bytesPerHopChanged();
    void pathItemsChanged();
    void contactChanged();

private:
    OwnedTask<void> init();
    OwnedTask<void> updatePathListContacts(quint64 generation, QString text);
    OwnedTask<void> write(QString text, int bytesPerHop);
    OwnedTask<void> appendPicked();
    void setItems(QList<PathItem> items);
    void setBusy(bool busy);

    quint64 _screenId;
    Contact _contact;
    bool _busy = false;
    QString _pathText;
    int _bytesPerHop = 1;
    bool _multiByte = true;
    QList<PathItem> _items;
    KeyedRowListModel _entries;
    // The newest parse wins; an older one finishing later is dropped.
    quint64 _parseGeneration = 0;
    TaskOwner _tasks;
};
