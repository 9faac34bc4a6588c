#pragma once

#include "services/screen_wakelock_service.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

// Asks the desktop's screen saver (freedesktop ScreenSaver on the session bus)
// not to blank the screen. Failures are ignored.
class ScreenWakelockServiceImpl : public ScreenWakelockService {
public:
    static constexpr const char *defaultServiceName = "org.freedesktop.ScreenSaver";

    explicit ScreenWakelockServiceImpl(QString serviceName = QString::fromLatin1(defaultServiceName),
                                       QDBusConnection bus = QDBusConnection::sessionBus());
    ~ScreenWakelockServiceImpl() override;

    QCoro::Task<void> enableWakeLock() override;
    QCoro::Task<void> disableWakeLock() override;

private:
    QString _serviceName;
    QDBusConnection _bus;
    std::optional<uint> _cookie;
};
