#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_setting_screen_state.h"
#include "screens/remote/region_replies.h"
#include "screens/remote/repeater_manage_regions_screen.h"
#include "widgets/keyed_row_list_model.h"

#include <QSet>
#include <QString>

// A repeater's regions: fetched when the screen opens ("region list allowed",
// then "region list denied"), each row allowed or denied flood and deleted
// by its own command, added and the default scope set in their forms, and
// the changes made permanent by "region save". Rows with a command in
// flight are kept by name and ignore further actions.
class RepeaterManageRegionsScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    // Roles: name, isFloodAllowed, isUnscoped ("*"), pending.
    Q_PROPERTY(QAbstractListModel *regions READ regions CONSTANT)
    // What the body shows: "spinner", "rows", "empty", "failed" or "unsupported".
    Q_PROPERTY(QString form READ form NOTIFY stateChanged)
    // The empty state of the forms "empty", "failed" and "unsupported".
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(QString emptyActionText READ emptyActionText NOTIFY stateChanged)
    Q_PROPERTY(bool supported READ isSupported NOTIFY stateChanged)
    Q_PROPERTY(bool unsaved READ hasUnsavedChanges NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY busyActionsChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
public:
    using Screen = RepeaterManageRegionsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Fetches the list.
    explicit RepeaterManageRegionsScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getRegionsList();
    Q_INVOKABLE void updateRegion(int row, bool allow);
    Q_INVOKABLE void deleteRegion(int row);
    Q_INVOKABLE void addRegion();
    Q_INVOKABLE void configureDefaultRegion();
    Q_INVOKABLE void saveRegions();
    // The empty state's button: "Add Region", else "Retry".
    Q_INVOKABLE void runEmptyAction();

    QAbstractListModel *regions() { return &_model; }
    const QList<RegionReplies::Region> &list() const { return _regions; }
    QString form() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString emptyActionText() const;
    bool isSupported() const { return _supported; }
    bool hasUnsavedChanges() const { return _unsaved; }
    bool hasFetchError() const { return _fetchFailed; }
    bool isLoading() const { return isActionBusy(QStringLiteral("load")); }
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }
    bool isPending(const QString &name) const { return _pending.contains(name); }

Q_SIGNALS:
    void stateChanged();

private:
    OwnedTask<void> fetch();
    OwnedTask<void> changeRegion(QString name, bool allow);
    OwnedTask<void> removeRegion(QString name);
    // Sends `command` for the region `name` while it is pending; on "OK"
    // runs `done` and marks the list unsaved.
    OwnedTask<void> rowCommand(QString name, QString command, std::function<void()> done);
    OwnedTask<void> pickAdded();
    OwnedTask<void> pickDefault();
    void show(QList<RegionReplies::Region> regions);
    void setUnsaved(bool unsaved);

    QList<RegionReplies::Region> _regions;
    QSet<QString> _pending;
    bool _supported = true;
    bool _unsaved = false;
    bool _fetchFailed = false;
    KeyedRowListModel _model;
    QHash<QString, int64_t> _ids;
    int64_t _nextId = 1;
};
