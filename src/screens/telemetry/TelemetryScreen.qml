import QtQuick
import QtQuick.Controls
import Trellune

// The telemetry dashboard: the chosen contacts' cards.
Page {
    id: screen

    required property TelemetryScreenState screenState

    title: Strings.telemetry

    header: RemoteAppBar {
        title: Strings.telemetry
        onBack: screen.screenState.goBack()
    }

    SensorsTab {
        anchors.fill: parent
        tabState: screen.screenState.sensorsTab
    }
}
