import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A guest's tools: owner information, neighbours and telemetry.
ScrollView {
    id: tab

    required property RepeaterGuestToolsTabState toolsState

    contentWidth: availableWidth

    ColumnLayout {
        width: tab.availableWidth
        spacing: 0

        SettingsListItem {
            objectName: "guestOwnerInfoRow"
            Layout.fillWidth: true
            iconName: "person"
            title: Strings.owner_info
            subtitle: Strings.view_public_contact_details
            busy: tab.toolsState.ownerInfoBusy
            onTapped: tab.toolsState.openOwnerInfo()
        }
        SettingsListItem {
            objectName: "guestNeighboursRow"
            Layout.fillWidth: true
            visible: Screens.exists("RepeaterNeighboursMapScreen")
            iconName: "hub"
            title: Strings.neighbours
            subtitle: Strings.view_zero_hop_neighbours
            busy: tab.toolsState.neighboursBusy
            onTapped: tab.toolsState.openNeighbours()
        }
        SettingsListItem {
            objectName: "guestTelemetryRow"
            Layout.fillWidth: true
            iconName: "sensors"
            title: Strings.telemetry
            subtitle: Strings.fetch_and_view_telemetry
            onTapped: tab.toolsState.openTelemetry()
        }
    }
}
