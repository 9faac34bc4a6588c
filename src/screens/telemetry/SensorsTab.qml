pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The dashboard's cards under a header with their count and "Refresh All";
// a card moves when dragged by its avatar. Without cards, an empty state that
// asks for a radio or for contacts.
Item {
    id: tab

    required property SensorsTabState tabState

    ColumnLayout {
        anchors.fill: parent
        visible: tab.tabState.count > 0
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            Label {
                objectName: "sensorCount"
                Layout.leftMargin: 16
                Layout.fillWidth: true
                text: tab.tabState.headerText
                font.bold: true
            }
            Button {
                id: refreshAll

                objectName: "refreshAllButton"
                Layout.rightMargin: 8
                flat: true
                enabled: tab.tabState.refreshAllEnabled
                text: Strings.refresh_all
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Row {
                    spacing: 4

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "refresh"
                        size: 18
                        color: refreshAll.enabled ? Theme.primary : Theme.disabled
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.refresh_all
                        color: refreshAll.enabled ? Theme.primary : Theme.disabled
                    }
                }
                onClicked: tab.tabState.refreshAllTelemetry()
            }
        }
        ListView {
            id: list

            objectName: "sensorList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            // Room below the last card for the floating button.
            bottomMargin: 88
            model: tab.tabState.cards
            Accessible.role: Accessible.List
            Accessible.name: tab.tabState.headerText

            delegate: SensorCard {
                id: card

                required property int index

                x: 12
                width: list.width - 24
                tabState: tab.tabState
                position: index
                z: dragging ? 2 : 1
                onDropped: offset => {
                    const centre = card.y + card.height / 2 + offset;
                    let to = list.indexAt(list.width / 2, centre);
                    if (to < 0)
                        to = centre < list.contentY ? 0 : list.count - 1;
                    tab.tabState.moveCard(card.index, to);
                }
            }
        }
    }

    EmptyStateActionWidget {
        objectName: "emptyState"
        anchors.fill: parent
        visible: tab.tabState.count === 0
        iconName: tab.tabState.emptyState === "notConnected" ? "bluetooth" : "insert_chart"
        title: tab.tabState.emptyState === "notConnected" ? Strings.not_connected : Strings.no_telemetry
        subtitle: tab.tabState.emptyState === "notConnected" ? Strings.connect_a_trellune_device_to_continue
                                                             : Strings.select_sensors_or_other_contacts_to_see_their_telemetry_here
        actionLabel: tab.tabState.emptyState === "noTelemetry" ? Strings.select_contact : ""
        action: tab.tabState.emptyState === "noTelemetry" ? () => tab.tabState.showAddContactSelector() : null
    }

    RoundButton {
        objectName: "addContactButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        visible: tab.tabState.count > 0 && tab.tabState.canAdd
        Material.background: Theme.floatingButton
        text: Strings.add_contact
        Accessible.name: text
        Accessible.onPressAction: clicked()
        ToolTip.visible: hovered
        ToolTip.text: Strings.add_contact
        contentItem: Icon {
            name: "add"
            color: Theme.onFloatingButton
        }
        onClicked: tab.tabState.showAddContactSelector()
    }
}
