#pragma once

#include "ui/screen_state.h"
#include "utils/screen_registry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The switch for automatic error reports. Start-up reads the setting once, so
// a change applies at the next start, as the screen says.
class BugReportingSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool autoReportEnabled READ autoReportEnabled NOTIFY autoReportEnabledChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    // Starts the first load, with the loading flag on.
    explicit BugReportingSettingsScreenState(Args args, QObject *parent = nullptr);
    ~BugReportingSettingsScreenState() override;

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
};
