#pragma once

#include "database/rows/contact.h"
#include "database/rows/contact_telemetry_data.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/remote/telemetry_screen.h"
#include "screens/telemetry/sensors_tab_state.h"
#include "ui/screen_state.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The telemetry dashboard. It follows the connection's state and, when a
// store is open as it starts, the contacts, the stored readings and the
// dashboard's keys (once: a store opened later is followed from the next
// opening on), and hands them to its card list.
class TelemetryScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(SensorsTabState *sensorsTab READ sensorsTab CONSTANT)
public:
    using Screen = TelemetryScreen;
    using Args = TelemetryScreen::Args;
    using Result = TelemetryScreen::Result;
    static const ScreenRegistration &registration;

    explicit TelemetryScreenState(Args args, QObject *parent = nullptr);
    ~TelemetryScreenState() override;

    SensorsTabState *sensorsTab() const { return _tab.get(); }

private:
    void rebuild();

    QList<Contact> _contacts;
    QHash<QString, ContactTelemetryData> _readings;
    QStringList _dashboardKeys;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::unique_ptr<WatchedQuery<QHash<QString, ContactTelemetryData>>> _readingsWatch;
    std::unique_ptr<WatchedQuery<QStringList>> _keysWatch;
    // Goes before the watches: its running pass must not outlive them.
    std::unique_ptr<SensorsTabState> _tab;
};
