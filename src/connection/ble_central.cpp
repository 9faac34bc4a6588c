/*
 * Keeps the scan state that the concrete stacks report and announces its changes; fields are
 * updated before their change signal, so slots read current values.
 */
#include "connection/ble_central.h"

void BleCentral::setScanning(bool scanning) {
    if (_scanning == scanning) return;
    _scanning = scanning;
    Q_EMIT scanningChanged(scanning);
}

void BleCentral::clearScanResults() {
    if (_scanResults.isEmpty()) return;
    _scanResults.clear();
    Q_EMIT scanResultsChanged(_scanResults);
}

void BleCentral::addScanResult(const BleDevice &device, int rssi) {
    Q_EMIT scanResult(device, rssi);
    // Hearing A at -70, B at -60, then A at -50 leaves A at -50 first and B second.
    auto seen = std::find_if(_scanResults.begin(), _scanResults.end(),
                             [&device](const BleScanResult &result) { return result.device.id == device.id; });
    if (seen != _scanResults.end()) {
        *seen = BleScanResult{device, rssi};
    } else {
        _scanResults.append(BleScanResult{device, rssi});
    }
    Q_EMIT scanResultsChanged(_scanResults);
}
