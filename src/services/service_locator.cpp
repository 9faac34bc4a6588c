/*
 * Holds the registry from service interface to factory and fills it with the platform
 * implementations; registerServices has to run before these services are looked up, and
 * registering an interface again replaces its factory.
 */
#include "services/service_locator.h"

#include "services/app_info_service_impl.h"
#include "services/bluetooth_settings_service_impl.h"
#include "services/device_info_service_impl.h"
#include "services/file_picker_service_impl.h"
#include "services/gps_service_impl.h"
#include "services/screen_wakelock_service_impl.h"

std::unordered_map<std::type_index, std::any> &ServiceLocator::factories() {
    // Built on first use, so it exists whichever caller comes first.
    static std::unordered_map<std::type_index, std::any> registry;
    return registry;
}

void ServiceLocator::registerServices() {
    // The lambda becomes a Factory<Interface> at the call, so the std::any holds exactly the type
    // that get casts back to.
    registerFactory<AppInfoService>([] { return std::make_unique<AppInfoServiceImpl>(); });
    registerFactory<BluetoothSettingsService>([] { return std::make_unique<BluetoothSettingsServiceImpl>(); });
    registerFactory<DeviceInfoService>([] { return std::make_unique<DeviceInfoServiceImpl>(); });
    registerFactory<FilePickerService>([] { return std::make_unique<FilePickerServiceImpl>(); });
    registerFactory<GpsService>([] { return std::make_unique<GpsServiceImpl>(); });
    registerFactory<ScreenWakelockService>([] { return std::make_unique<ScreenWakelockServiceImpl>(); });
}
