#pragma once

#include "database/database.h"
#include "navigation/discover_screen.h"
#include "navigation/screen_registry.h"
#include "screens/discover/discover_list_model.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The discover screen: every node the radio heard, as a list (filtered,
// ordered and searched) or on the discover map; adding a node as a contact
// and removing it again; selection with select all, delete and export; the
// export and import of the list and clearing it.
class DiscoverScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // Roles of DiscoverListModel.
    Q_PROPERTY(QAbstractItemModel *nodes READ nodes CONSTANT)
    // 0 the list, 1 the map.
    Q_PROPERTY(int view READ view WRITE setView NOTIFY viewChanged)
    // The map has been shown: it is built from then on.
    Q_PROPERTY(bool mapOpened READ mapOpened NOTIFY viewChanged)
    Q_PROPERTY(bool selecting READ isSelecting NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool showAdded READ showAdded NOTIFY filterChanged)
    // "heard-recently", "least-hops" or "most-hops".
    Q_PROPERTY(QString order READ order NOTIFY filterChanged)
    Q_PROPERTY(QStringList typeFilter READ typeFilter NOTIFY filterChanged)
    // 0 for every size.
    Q_PROPERTY(int hashSizeFilter READ hashSizeFilter NOTIFY filterChanged)
    // The filter button's badge: the type filter holds no "all".
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY listChanged)
    // "" while rows show, "noResults" for a search without a match, else "noAdverts".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY listChanged)
    // "Auto Add Settings" is offered: its screen exists.
    Q_PROPERTY(bool autoAddSettingsShown READ autoAddSettingsShown CONSTANT)
public:
    using Screen = DiscoverScreen;
    using Args = DiscoverScreen::Args;
    using Result = DiscoverScreen::Result;
    static const ScreenRegistration &registration;

    // Subscribes to the store and the hash-size preference and reads the
    // three preferences.
    explicit DiscoverScreenState(Args args, QObject *parent = nullptr);
    ~DiscoverScreenState() override;

    Q_INVOKABLE void setQuery(const QString &query);
    // The empty state's "Clear Search" (the view empties its field too).
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void setOrder(const QString &order);
    // One of "all", "chat", "repeater", "room", "sensor": the whole filter becomes it.
    Q_INVOKABLE void setTypeFilter(const QString &type);
    // 0 clears the filter.
    Q_INVOKABLE void setHashSizeFilter(int size);
    // Whether the type filter holds `type`.
    Q_INVOKABLE bool hasType(const QString &type) const { return _model.filter().types.contains(type); }
    Q_INVOKABLE void toggleShowAdded();

    Q_INVOKABLE void openAutoAddSettings();
    Q_INVOKABLE void importJson();
    Q_INVOKABLE void exportJson();
    Q_INVOKABLE void clearList();

    // A row's tap, long press and check box.
    Q_INVOKABLE void tap(int row);
    Q_INVOKABLE void longPress(int row);
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();
    Q_INVOKABLE void exportSelected();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void leaveSelection();

    // A row's "Add" button and its check mark (remove the added contact).
    Q_INVOKABLE void add(int row);
    Q_INVOKABLE void removeContact(int row);

    // The system back action: leaves selection mode first, else closes the screen.
    Q_INVOKABLE void back();

    QAbstractItemModel *nodes() { return &_model; }
    DiscoverListModel &model() { return _model; }
    int view() const { return _view; }
    void setView(int view);
    bool mapOpened() const { return _mapOpened; }
    bool isSelecting() const { return _selecting; }
    const QList<DiscoveredContact> &selection() const { return _selection; }
    QString selectionTitle() const;
    bool showAdded() const { return _model.filter().showAdded; }
    QString order() const;
    QStringList typeFilter() const { return _model.filter().types; }
    int hashSizeFilter() const { return _model.filter().hashSize.value_or(0); }
    bool filterActive() const { return !_model.filter().types.contains(QStringLiteral("all")); }
    QString query() const { return _model.filter().query; }
    QString searchHint() const;
    QString emptyState() const;
    static bool autoAddSettingsShown();

Q_SIGNALS:
    void viewChanged();
    void selectionChanged();
    void filterChanged();
    void queryChanged();
    void listChanged();

private:
    void readPreferences();
    OwnedTask<void> addNode(DiscoveredContact row);
    OwnedTask<void> confirmRemoveContact(QByteArray publicKey);
    OwnedTask<void> removeSelection();
    OwnedTask<void> confirmClear();
    void setFilter(const DiscoverList::Filter &filter);
    void setSelection(QList<DiscoveredContact> selection, bool selecting);
    bool validRow(int row) const { return row >= 0 && row < _model.rowCount(); }

    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    DiscoverListModel _model;
    int _view = 0;
    bool _mapOpened = false;
    bool _selecting = false;
    QList<DiscoveredContact> _selection;
    QSet<QByteArray> _adding;
};
