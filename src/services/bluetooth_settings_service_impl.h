#pragma once

#include "services/bluetooth_settings_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The desktop's Bluetooth settings, opened by starting the first installed
// of the known settings programs: the running desktop's own first (as
// XDG_CURRENT_DESKTOP names it), then a Bluetooth manager of no desktop, then
// the other desktops' in a fixed order. Programs are looked up on PATH by
// their fixed names and started directly with fixed arguments, never through
// a shell; the environment only chooses among them.
class BluetoothSettingsServiceImpl : public BluetoothSettingsService {
public:
    struct Launcher {
        // The desktop as XDG_CURRENT_DESKTOP names it; empty for a program
        // that belongs to none.
        QString desktop;
        QString program;
        QStringList arguments;
    };
    // The known settings programs, in their fixed order.
    static const QList<Launcher> &launchers();

    // The full path of a program found on PATH, or empty.
    using ProgramFinder = std::function<QString(const QString &program)>;
    // Starts the program, detached; false when it could not be started.
    using ProgramStarter = std::function<bool(const QString &path, const QStringList &arguments)>;

    // The running desktop, PATH and the system's process start.
    BluetoothSettingsServiceImpl();
    // `currentDesktops`: the names XDG_CURRENT_DESKTOP lists.
    BluetoothSettingsServiceImpl(QStringList currentDesktops, ProgramFinder find, ProgramStarter start);

    bool openBluetoothSettings() override;

private:
    QStringList _currentDesktops;
    ProgramFinder _find;
    ProgramStarter _start;
};
