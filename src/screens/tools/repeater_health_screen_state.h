#pragma once

#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/repeater_health_screen.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The stored repeaters, each online when the radio heard from it within the
// chosen time, offline otherwise; all of them or only the online or offline
// ones. Both choices are kept as preferences. Reads the store only.
class RepeaterHealthScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // "all", "online" or "offline".
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    Q_PROPERTY(int offlineAfter READ offlineAfter NOTIFY changed)
    // "All(3)", "Online(2)", "Offline(1)".
    Q_PROPERTY(QString allLabel READ allLabel NOTIFY changed)
    Q_PROPERTY(QString onlineLabel READ onlineLabel NOTIFY changed)
    Q_PROPERTY(QString offlineLabel READ offlineLabel NOTIFY changed)
    // The durations offered: {"label", "seconds"}.
    Q_PROPERTY(QVariantList durations READ durations CONSTANT)
    // Rows: "title", "subtitle", "online".
    Q_PROPERTY(QAbstractItemModel *repeaters READ repeaters CONSTANT)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
public:
    using Screen = RepeaterHealthScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr int defaultOfflineAfter = 43200;

    explicit RepeaterHealthScreenState(Args args, QObject *parent = nullptr);
    ~RepeaterHealthScreenState() override;

    // Offline when last heard (Unix seconds) more than `offlineAfter` seconds before `now`.
    static bool isOffline(int64_t lastMod, int64_t now, int64_t offlineAfter) { return lastMod < now - offlineAfter; }

    QString filter() const { return _filter; }
    int offlineAfter() const { return _offlineAfter; }
    QString allLabel() const;
    QString onlineLabel() const;
    QString offlineLabel() const;
    QVariantList durations() const;
    QAbstractItemModel *repeaters() { return &_rows; }
    int shownCount() const { return _rows.rowCount(); }
    bool isLoaded() const { return _loaded; }

    Q_INVOKABLE void setFilterBy(const QString &filter);
    Q_INVOKABLE void setOfflineAfter(int seconds);
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void changed();

private:
    void loadPreferences();
    void rebuild();

    QString _filter = QStringLiteral("all");
    int _offlineAfter = defaultOfflineAfter;
    bool _loaded = false;
    QList<Contact> _repeaters;
    int _online = 0;
    int _offline = 0;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    KeyedRowListModel _rows;
};
