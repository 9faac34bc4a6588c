#pragma once

#include "database/database.h"
#include "database/watched_query.h"
#include "widgets/map/map_view_state_base.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The contact map (MapWidget): every stored contact with a position and the
// own radio, with the contact filters, a dropped pin and its menu, and a
// refresh that places the camera again. Follows the current database and the
// radio's self information.
class MapViewState : public MapViewStateBase {
    Q_OBJECT
    QML_ELEMENT
    // Each one of "all", "favourite", "chat", "repeater", "room".
    Q_PROPERTY(QStringList filterValues READ filterValues NOTIFY filterValuesChanged)
    // Whether the filter button shows its badge (the values lack "all").
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterValuesChanged)
    Q_PROPERTY(bool hasPin READ hasPin WRITE setHasPin NOTIFY pinChanged)
    Q_PROPERTY(double pinLatitude READ pinLatitude WRITE setPinLatitude NOTIFY pinChanged)
    Q_PROPERTY(double pinLongitude READ pinLongitude WRITE setPinLongitude NOTIFY pinChanged)
public:
    explicit MapViewState(QObject *parent = nullptr);
    ~MapViewState() override;

    QStringList filterValues() const { return _filterValues; }
    bool filterActive() const { return !_filterValues.contains(QStringLiteral("all")); }
    bool hasPin() const { return _hasPin; }
    void setHasPin(bool hasPin);
    double pinLatitude() const { return _pinLatitude; }
    void setPinLatitude(double latitude);
    double pinLongitude() const { return _pinLongitude; }
    void setPinLongitude(double longitude);

    Q_INVOKABLE bool hasFilterValue(const QString &value) const { return _filterValues.contains(value); }
    // Replaces the filter values by `value` and stores them.
    Q_INVOKABLE void toggleMapContactsFilter(const QString &value);
    // Places the camera again once the contacts are read.
    Q_INVOKABLE void refresh();
    // The pin menu: the pin's position with 6 decimals joined by ", ".
    Q_INVOKABLE QString pinText() const;
    Q_INVOKABLE void removePin();
    Q_INVOKABLE void openAppleMaps(const QString &text);
    Q_INVOKABLE void openGoogleMaps(const QString &text);

Q_SIGNALS:
    void filterValuesChanged();
    void pinChanged();

protected:
    bool keepNode(const MapViewNode &node) const override;
    bool sortsCaseSensitively() const override { return true; }
    QString searchLabelFor(int markerCount) const override;
    void openNode(const MapViewNode &node) override;
    QString noPositionMessage() const override;
    void openSubscriptions() override;
    void initNodesSubscription() override;
    void loadPreferences() override;

private:
    QStringList _filterValues{QStringLiteral("all")};
    bool _hasPin = false;
    double _pinLatitude = 0;
    double _pinLongitude = 0;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contacts;
};
