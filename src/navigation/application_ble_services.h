#pragma once

#include "connection/ble_app_services.h"

// The application's answers to what the Bluetooth transport asks of it: the
// connection manager clears a link that ends while it is current, the dialog
// helpers ask and show, and NavigationUtil opens the system's Bluetooth
// settings. Start-up installs them as BleManager::services().
class ApplicationBleServices {
public:
    ApplicationBleServices() = delete;

    static BleAppServices make();
};
