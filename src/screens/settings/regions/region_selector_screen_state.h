#pragma once

#include "database/rows/region_transport_key.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/settings/region_selector_screen.h"
#include "ui/screen_state.h"
#include "utils/request_generation.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Database;

// Picks one of the regions the store knows, by name, and answers it; Clear
// Scope answers no region. Rows are deleted here, and the radio's default
// flood scope is set or cleared from a row's menu; "+" and Discover Regions
// open the screens that add regions.
class RegionSelectorScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // Rows: "name" (without "#"), "selected" (the current scope), "isDefault"
    // (the radio's default scope).
    Q_PROPERTY(QAbstractItemModel *regions READ regions CONSTANT)
    Q_PROPERTY(bool hasRegions READ hasRegions NOTIFY listChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY listChanged)
    Q_PROPERTY(bool discoverShown READ isDiscoverShown CONSTANT)
public:
    using Screen = RegionSelectorScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // By name, compared in lower case.
    static QList<RegionTransportKey> sortedByName(QList<RegionTransportKey> keys);
    // The keys whose name holds `text`, both in lower case; all for an empty text.
    static QList<RegionTransportKey> search(const QList<RegionTransportKey> &keys, const QString &text);

    explicit RegionSelectorScreenState(Args args, QObject *parent = nullptr);
    ~RegionSelectorScreenState() override;

    QAbstractItemModel *regions() const { return _model; }
    bool hasRegions() const { return !_keys.isEmpty(); }
    int shownCount() const { return int(_shown.size()); }
    // The menu's Discover Regions, once that screen exists.
    static bool isDiscoverShown();

    Q_INVOKABLE void setSearchText(const QString &text);
    // Closes the selector with the shown row's region.
    Q_INVOKABLE void select(int row);
    // Closes the selector with no region.
    Q_INVOKABLE void clearScope();
    Q_INVOKABLE void deleteRegion(int row);
    Q_INVOKABLE void setAsDefault(int row);
    Q_INVOKABLE void clearDefault();
    Q_INVOKABLE void addRegion();
    Q_INVOKABLE void discoverRegions();

Q_SIGNALS:
    void listChanged();

private:
    struct DefaultScope {
        bool supported = true;
        std::optional<QString> name;
    };
    static QCoro::Task<DefaultScope> readDefaultScope();

    void rebuild();
    const RegionTransportKey *shownAt(int row) const;
    OwnedTask<void> loadDefaultRegionScope();
    OwnedTask<void> confirmDelete(RegionTransportKey key);
    OwnedTask<void> changeDefault(std::optional<RegionTransportKey> key);

    const std::optional<QString> _scopeName;
    KeyedRowListModel *_model;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<RegionTransportKey>>> _watch;
    QList<RegionTransportKey> _keys;
    QList<RegionTransportKey> _shown;
    QString _searchText;
    DefaultScope _default;
    RequestGeneration _defaultRequests;
};
