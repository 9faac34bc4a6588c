#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The switch for automatic error reports. Start-up reads the setting once, so
// a change applies at the next start, as the screen says.
class BugReportingSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool autoReportEnabled READ autoReportEnabled NOTIFY autoReportEnabledChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    // Reads the stored setting.
    explicit BugReportingSettingsScreenState(Args args, QObject *parent = nullptr);
    ~BugReportingSettingsScreenState() override;

    // Stores the inverse of the shown value at once, then reads it back.
    Q_INVOKABLE void toggle();

    bool autoReportEnabled() const { return _autoReportEnabled; }

Q_SIGNALS:
    void autoReportEnabledChanged();

private:
    void loadPreferences();

    bool _autoReportEnabled = false;
};
