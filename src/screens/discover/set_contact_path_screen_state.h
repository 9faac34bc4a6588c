#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Sets a contact's outgoing path by hand: hop hashes typed as text or picked
// from the stored repeaters, each entry listed with the repeaters it
// matches, then written to the radio and the contact read back.
class SetContactPathScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString pathText READ pathText WRITE setPathText NOTIFY pathTextChanged)
    // 1, 2 or 3 (4 for a stored 4-byte path, until another is chosen).
    Q_PROPERTY(int bytesPerHop READ bytesPerHop NOTIFY bytesPerHopChanged)
    // Whether the bytes-per-hop choice shows (protocol 10 and later).
    Q_PROPERTY(bool multiByte READ isMultiByte NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY bytesPerHopChanged)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // Roles: "firstByte", "title", "countText", "manyRepeaters".
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
public:
    struct Args {
        // The stored row of the contact whose path is set.
        Contact contact;
    };
    using Result = void;
    static const ScreenRegistration &registration;
    // The opening as a printing host shows it.
    static QVariantMap routeArguments(const Args &args);

    explicit SetContactPathScreenState(Args args, QObject *parent = nullptr);
    ~SetContactPathScreenState() override;

    Q_INVOKABLE void setBytesPerHop(int size);
    Q_INVOKABLE void removePathIndex(int index);
    // The floating add button: the repeater picker.
    Q_INVOKABLE void pickRepeaters();
    // A tap on an entry row.
    Q_INVOKABLE void showKnownRepeaters(int index);
    Q_INVOKABLE void showPathHashSizeInfo();
    Q_INVOKABLE void save();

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

Q_SIGNALS:
    void pathTextChanged();
    void bytesPerHopChanged();
    void pathItemsChanged();

private:
    OwnedTask<void> init();
    OwnedTask<void> updatePathListContacts(quint64 generation, QString text);
    OwnedTask<void> write(QString text, int bytesPerHop);
    OwnedTask<void> appendPicked();
    void setItems(QList<PathItem> items);

    Contact _contact;
    QString _pathText;
    int _bytesPerHop = 1;
    bool _multiByte = true;
    QList<PathItem> _items;
    KeyedRowListModel _entries;
    // The newest parse wins; an older one finishing later is dropped.
    quint64 _parseGeneration = 0;
};
