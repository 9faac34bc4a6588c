#pragma once

#include "database/database.h"
#include "database/watched_query.h"
#include "widgets/map/map_view_state_base.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The discover map (DiscoverMapWidget): nodes whose adverts the radio heard,
// with the own radio, filtered by advert type (kept while the view is open)
// or by bytes per path hop (a preference other views follow), optionally
// leaving out nodes that are stored contacts already.
class DiscoverMapViewState : public MapViewStateBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showAddedContacts READ showAddedContacts WRITE setShowAddedContacts NOTIFY filterChanged)
    // One of "all", "chat", "repeater", "room".
    Q_PROPERTY(QString typeFilter READ typeFilter NOTIFY filterChanged)
    // 0 when none, else 1, 2 or 3.
    Q_PROPERTY(int pathHashSize READ pathHashSize NOTIFY filterChanged)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
public:
    explicit DiscoverMapViewState(QObject *parent = nullptr);
    ~DiscoverMapViewState() override;

    bool showAddedContacts() const { return _showAddedContacts; }
    void setShowAddedContacts(bool show);
    QString typeFilter() const { return _typeFilter; }
    int pathHashSize() const { return static_cast<int>(_pathHashSize.value_or(0)); }
    bool filterActive() const { return _typeFilter != QLatin1String("all"); }

    // True when a stored contact has exactly this key.
    bool hasAddedContact(const QByteArray &publicKey) const;

    // Sets the type filter for this view only.
    Q_INVOKABLE void setFilter(const QString &type);
    // Sets the path hash size filter (0 for none) and stores it.
    Q_INVOKABLE void setPathHashSizeFilter(int size);

Q_SIGNALS:
    void filterChanged();

protected:
    bool keepNode(const MapViewNode &node) const override;
    bool sortsCaseSensitively() const override { return false; }
    QString searchLabelFor(int markerCount) const override;
    void openNode(const MapViewNode &node) override;
    QString noPositionMessage() const override;
    void openSubscriptions() override;
    void initNodesSubscription() override;
    void loadPreferences() override;

private:
    void setPathHashSize(std::optional<int64_t> size);

    bool _showAddedContacts = true;
    QString _typeFilter = QStringLiteral("all");
    std::optional<int64_t> _pathHashSize;
    QSet<QByteArray> _contactKeys;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contacts;
    std::unique_ptr<WatchedQuery<QList<DiscoveredContact>>> _discovered;
};
