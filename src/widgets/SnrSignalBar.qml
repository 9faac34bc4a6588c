import QtQuick
import Trellune

// Rates a signal-to-noise ratio (dB) at the radio's spreading factor; a tap
// explains the rating.
SignalBar {
    property real snr: 0
    property bool showLabel: true

    level: SignalBarPresentation.snrLevel(SignalBarPresentation.spreadingFactor, snr)
    label: showLabel ? SignalBarPresentation.snrText(snr) : ""
    minimumWidth: showLabel ? 50 : 30
    onTapped: SignalBarPresentation.showSnrInfo(snr)
}
