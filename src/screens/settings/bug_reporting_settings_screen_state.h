#pragma once

#include "utils/task_owner.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The switch for automatic error reports. Start-up reads the setting once, so
// a change applies at the next start, as the screen says.
class BugReportingSettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool autoReportEnabled READ autoReportEnabled NOTIFY autoReportEnabledChanged)
public:
    explicit BugReportingSettingsScreenState(QObject *parent = nullptr);
    ~BugReportingSettingsScreenState() override;

    // The first load, with the loading flag on.
    Q_INVOKABLE void start();
    // The app bar's back button.
    Q_INVOKABLE static void goBack();
    // Stores the inverse of the shown value at once, then reads it back.
    Q_INVOKABLE void toggle();

    bool loading() const { return _loading; }
    bool autoReportEnabled() const { return _autoReportEnabled; }

Q_SIGNALS:
    void loadingChanged();
    void autoReportEnabledChanged();

private:
    OwnedTask<void> loadPreferences();
    void setLoading(bool loading);

    bool _loading = false;
    bool _autoReportEnabled = false;
    TaskOwner _tasks;
};
