import QtQuick
import Trellune

// Rates a Bluetooth received signal strength (dBm); a tap explains the rating.
SignalBar {
    property int rssi: 0

    level: SignalBarPresentation.bleLevel(rssi)
    label: SignalBarPresentation.rssiText(rssi)
    minimumWidth: 50
    onTapped: SignalBarPresentation.showBleInfo(rssi)
}
