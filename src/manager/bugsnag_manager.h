#pragma once

#include <qcoro/qcorotask.h>

// Automatic bug reporting. Start-up reads the user's choice; no report is sent anywhere.
class BugsnagManager {
public:
    BugsnagManager() = delete;

    static QCoro::Task<void> init();
};
