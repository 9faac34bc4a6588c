/*
 * Ranks a fixed table of settings programs by the running desktop, then walks it until one is both
 * found and started. A program that is missing or fails to start only moves the search on. Finding
 * and starting are passed in as functions, and the default constructor supplies the real
 * environment, PATH lookup and process start.
 */
#include "services/bluetooth_settings_service_impl.h"

#include "utils/app_logger.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {
QStringList runningDesktops() {
    // The variable may list several names, so "ubuntu:GNOME" gives two. When it is unset the list
    // is empty and no desktop's program is ranked first.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString findOnPath(const QString &program) { return QStandardPaths::findExecutable(program); }

bool startDetached(const QString &path, const QStringList &arguments) {
    return QProcess::startDetached(path, arguments);
}
} // namespace

const QList<BluetoothSettingsServiceImpl::Launcher> &BluetoothSettingsServiceImpl::launchers() {
    // Order matters among programs of one desktop, as the sort keeps it: on KDE, systemsettings is
    // tried before systemsettings5 and both before the kcmshell programs.
    static const QList<Launcher> known{
        {QStringLiteral("KDE"), QStringLiteral("systemsettings"), {QStringLiteral("kcm_bluetooth")}},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings5"), {QStringLiteral("kcm_bluetooth")}},
        {QStringLiteral("KDE"), QStringLiteral("kcmshell6"), {QStringLiteral("kcm_bluetooth")}},
        {QStringLiteral("KDE"), QStringLiteral("kcmshell5"), {QStringLiteral("kcm_bluetooth")}},
        {QStringLiteral("X-Cinnamon"), QStringLiteral("cinnamon-settings"), {QStringLiteral("bluetooth")}},
        {QStringLiteral("Budgie"), QStringLiteral("budgie-control-center"), {QStringLiteral("bluetooth")}},
        {QStringLiteral("Unity"), QStringLiteral("unity-control-center"), {QStringLiteral("bluetooth")}},
        {QStringLiteral("GNOME"), QStringLiteral("gnome-control-center"), {QStringLiteral("bluetooth")}},
        // The Bluetooth manager of the desktops without settings of their own.
        {QString(), QStringLiteral("blueman-manager"), {}},
    };
    return known;
}

BluetoothSettingsServiceImpl::BluetoothSettingsServiceImpl()
    : BluetoothSettingsServiceImpl(runningDesktops(), findOnPath, startDetached) {}

BluetoothSettingsServiceImpl::BluetoothSettingsServiceImpl(QStringList currentDesktops, ProgramFinder find,
                                                           ProgramStarter start)
    : _currentDesktops(std::move(currentDesktops)), _find(std::move(find)), _start(std::move(start)) {}

bool BluetoothSettingsServiceImpl::openBluetoothSettings() {
    // Another desktop's settings program may refuse to run outside its
    // desktop: the running desktop's own come first, then those of none.
    auto rank = [this](const Launcher &launcher) {
        // Lower ranks are tried first. Under GNOME, gnome-control-center gets 0, blueman-manager 1
        // and the programs of KDE, Cinnamon, Budgie and Unity 2.
        if (launcher.desktop.isEmpty()) return 1;
        return _currentDesktops.contains(launcher.desktop, Qt::CaseInsensitive) ? 0 : 2;
    };
    // A copy is sorted, because the table itself is constant and shared by later calls.
    QList<Launcher> candidates = launchers();
    // The sort must be stable: a plain std::sort could shuffle programs of equal rank and lose the
    // table's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&rank](const Launcher &a, const Launcher &b) { return rank(a) < rank(b); });
    for (const Launcher &launcher : candidates) {
        const QString path = _find(launcher.program);
        if (path.isEmpty()) continue;
        // Success means only that the process was started; it runs detached and is not watched
        // afterwards.
        if (_start(path, launcher.arguments)) return true;
        AppLogger::logDebug(QStringLiteral("[BluetoothSettingsService] could not start ") + launcher.program);
    }
    return false;
}
