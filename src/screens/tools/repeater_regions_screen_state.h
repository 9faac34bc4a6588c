#pragma once

#include "database/rows/region_transport_key.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/repeater_region_item.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The regions one repeater reported, whether it floods each, and adding a
// region as a local region transport key. Sends nothing to the radio.
class RepeaterRegionsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString name READ name CONSTANT)
    // Rows: "name", "subtitle", "floodAllowed", "unscoped", "added".
    Q_PROPERTY(QAbstractItemModel *regions READ regions CONSTANT)
public:
    struct Args {
        // The repeater's name.
        QString name;
        // The region names as the repeater reported them.
        QStringList regions;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit RepeaterRegionsScreenState(Args args, QObject *parent = nullptr);
    ~RepeaterRegionsScreenState() override;

    QString name() const { return _name; }
    QAbstractItemModel *regions() { return &_rows; }
    const QList<RepeaterRegionItem> &items() const { return _items; }

    Q_INVOKABLE void add(int row);
    Q_INVOKABLE void showAlreadyAdded();

private:
    OwnedTask<void> store(QString name);
    void rebuild();

    const QString _name;
    const QList<RepeaterRegionItem> _items;
    QStringList _storedNames;
    std::unique_ptr<WatchedQuery<QList<RegionTransportKey>>> _keysWatch;
    KeyedRowListModel _rows;
};
