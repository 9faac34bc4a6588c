#pragma once

#include "database/rows/region_transport_key.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "packets/control_data_push.h"
#include "screens/settings/discover_regions_screen.h"
#include "screens/tools/node_discover_request.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class Database;

// Asks the repeaters in direct range for the regions they serve: one node
// discover request for repeaters, then, for each repeater that answers with
// this request's tag, the list of its region names. The names gathered stay
// until cleared or the next request; each can be stored as a region.
class DiscoverRegionsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool supported READ isSupported NOTIFY changed)
    Q_PROPERTY(bool discovering READ isDiscovering NOTIFY changed)
    // Rows: "name" (without "#"), "added" (a stored region has its stored form).
    Q_PROPERTY(QAbstractItemModel *names READ names CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString discoveringText READ discoveringText NOTIFY changed)
    Q_PROPERTY(QString updateText READ updateText NOTIFY changed)
public:
    using Screen = DiscoverRegionsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr std::chrono::milliseconds discoveryDuration{30000};
    // Node discover's type filter: repeaters.
    static constexpr int repeaterType = 2;

    // `known` followed by the names of `reported` that are new, in their
    // order: "*" and names starting with "$" are not regions.
    static QStringList withNewNames(QStringList known, const QStringList &reported);
    // The name as the store keeps it: "#" first.
    static QString storedForm(const QString &name);

    explicit DiscoverRegionsScreenState(Args args, QObject *parent = nullptr);
    ~DiscoverRegionsScreenState() override;

    bool isSupported() const { return _supported; }
    bool isDiscovering() const { return _discovering; }
    QAbstractItemModel *names() const { return _model; }
    int count() const { return int(_names.size()); }
    QString countText() const;
    QString discoveringText() const;
    QString updateText() const;

    // How long a request gathers answers; tests shorten it.
    void setDiscoveryDuration(std::chrono::milliseconds duration) { _timer.setInterval(duration); }

    Q_INVOKABLE void discover();
    Q_INVOKABLE void clear();
    // Stores the row's region, or says it is stored already.
    Q_INVOKABLE void add(int row);

Q_SIGNALS:
    void changed();

private:
    bool hasAddedRegion(const QString &name) const;
    void rebuild();
    OwnedTask<void> checkIfSupported();
    OwnedTask<void> request();
    OwnedTask<void> onControlData(ControlDataPush push);
    OwnedTask<void> confirmClear();
    OwnedTask<void> store(QString name);

    bool _supported = true;
    bool _anonToNonContacts = false;
    bool _discovering = false;
    QStringList _names;
    QList<RegionTransportKey> _stored;
    KeyedRowListModel *_model;
    QTimer _timer;
    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<RegionTransportKey>>> _watch;
    NodeDiscoverRequest _discovery;
};
