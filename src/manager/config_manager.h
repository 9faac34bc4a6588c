#pragma once

#include <qcoro/qcorotask.h>

class API;

// Copies the web service's remote configuration and links into the
// configuration preferences. A failed fetch changes nothing, so the program
// works on with the last known values or the defaults.
class ConfigManager {
public:
    // Never fails.
    static QCoro::Task<void> fetchAndUpdateConfig(API &api);
    static QCoro::Task<void> fetchAndUpdateConfig();
    // Never fails.
    static QCoro::Task<void> fetchAndUpdateLinks(API &api);
    static QCoro::Task<void> fetchAndUpdateLinks();
};
