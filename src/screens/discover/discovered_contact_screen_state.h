#pragma once

#include "database/database.h"
#include "navigation/screen_registry.h"
#include "screens/discover/view_path_screen_state.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// One heard node: who it is, where, when its last advert was made and over
// which path it came; adding it as a contact, opening the contact once
// added, sharing it, its advert path and its place on the discover map, and
// removing it from the discover list.
class DiscoveredContactScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool hasRow READ hasRow NOTIFY rowChanged)
    Q_PROPERTY(bool added READ isAdded NOTIFY rowChanged)
    Q_PROPERTY(int type READ type NOTIFY rowChanged)
    // The header: the name or "???", the short key or "<...>".
    Q_PROPERTY(QString title READ title NOTIFY rowChanged)
    Q_PROPERTY(QString shortKey READ shortKey NOTIFY rowChanged)
    Q_PROPERTY(QString name READ name NOTIFY rowChanged)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY rowChanged)
    // The advert's relative time; empty without a row.
    Q_PROPERTY(QString lastAdvertAgo READ lastAdvertAgo NOTIFY rowChanged)
    // The seven texts, kept when the row goes away.
    Q_PROPERTY(QString keyText READ keyText NOTIFY rowChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY rowChanged)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY rowChanged)
    Q_PROPERTY(QString lastAdvertText READ lastAdvertText NOTIFY rowChanged)
    Q_PROPERTY(QString hopsText READ hopsText NOTIFY rowChanged)
    Q_PROPERTY(QString pathText READ pathText NOTIFY rowChanged)
    Q_PROPERTY(QString bytesPerHopText READ bytesPerHopText NOTIFY rowChanged)
public:
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit DiscoveredContactScreenState(Args args, QObject *parent = nullptr);
    ~DiscoveredContactScreenState() override;

    Q_INVOKABLE void add();
    Q_INVOKABLE void showAdded();
    Q_INVOKABLE void viewContact();
    Q_INVOKABLE void share();
    Q_INVOKABLE void showType();
    Q_INVOKABLE void showPathHashSizeInfo();
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void copyPosition();
    Q_INVOKABLE void viewAdvertPath();
    Q_INVOKABLE void viewOnMap();
    Q_INVOKABLE void removeFromDiscover();

    // The arguments of the advert-path view of a row.
    static ViewPathScreenState::Args advertPathArguments(const DiscoveredContact &row);

    const QByteArray &publicKey() const { return _publicKey; }
    bool hasRow() const { return _row.has_value(); }
    bool isAdded() const { return _added; }
    int type() const { return _row ? int(_row->type) : 0; }
    QString title() const;
    QString shortKey() const;
    QString name() const { return _row ? _row->advName : QString(); }
    QString typeLabel() const;
    QString lastAdvertAgo() const;
    QString keyText() const { return _keyText; }
    QString positionText() const { return _positionText; }
    QString distanceText() const { return _distanceText; }
    QString lastAdvertText() const { return _lastAdvertText; }
    QString hopsText() const { return _hopsText; }
    QString pathText() const { return _pathText; }
    QString bytesPerHopText() const { return _bytesPerHopText; }
    const std::optional<DiscoveredContact> &row() const { return _row; }

Q_SIGNALS:
    void rowChanged();

private:
    void setRow(const std::optional<DiscoveredContact> &row);
    void updateAdded();
    void info(QString message, std::optional<QString> title = std::nullopt);
    OwnedTask<void> addNode(DiscoveredContact row);
    OwnedTask<void> confirmRemove(DiscoveredContact row);

    QByteArray _publicKey;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<std::optional<DiscoveredContact>>> _rowWatch;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::optional<DiscoveredContact> _row;
    QList<Contact> _contacts;
    bool _added = false;
    QString _keyText;
    QString _positionText;
    QString _distanceText;
    QString _lastAdvertText;
    QString _hopsText;
    QString _pathText;
    QString _bytesPerHopText;
};
