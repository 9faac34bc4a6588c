#pragma once

#include <QByteArray>

// A sensor for its administrator, opened by its login in the login's place.
struct SensorManagementScreen {
    struct Args {
        // The sensor's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "SensorManagementScreen";
};
