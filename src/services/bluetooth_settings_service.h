#pragma once

// Opens the system's own Bluetooth settings, where a radio is paired.
class BluetoothSettingsService {
public:
    virtual ~BluetoothSettingsService() = default;
    // True once the settings were handed to the system to open; false when
    // none could be opened.
    virtual bool openBluetoothSettings() = 0;
};
