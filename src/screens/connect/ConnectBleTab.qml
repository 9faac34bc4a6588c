pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The Bluetooth tab: an empty-state view for every state but a list of
// devices, and a refresh button whenever no scan runs.
Item {
    id: tab

    // The connect screen this tab belongs to: the tab closes it once its radio is current.
    required property ConnectScreenState screenState
    readonly property ConnectBleTabState state: tabState

    ConnectBleTabState {
        id: tabState

        screen: tab.screenState
    }

    Component.onCompleted: tabState.start()

    EmptyStateActionWidget {
        objectName: "bleEmptyState"
        anchors.fill: parent
        visible: tabState.view !== "list"
        iconName: tabState.emptyIcon
        title: tabState.emptyTitle
        subtitle: tabState.emptyText
        iconBackgroundColor: tabState.emptyColour === "red" ? Theme.failure
                             : tabState.emptyColour === "blue" ? Theme.information : Theme.grey600
        actionLabel: tabState.emptyAction === "cancel" ? Strings.cancel
                     : tabState.emptyAction === "scan" ? Strings.scan_now : ""
        action: tabState.emptyAction === "cancel" ? (() => tabState.cancel())
                : tabState.emptyAction === "scan" ? (() => tabState.startScanningForDevices()) : null
    }

    ColumnLayout {
        anchors.fill: parent
        visible: tabState.view === "list"
        spacing: 0

        InfoBannerWidget {
            objectName: "bleInfoBanner"
            Layout.fillWidth: true
            visible: tabState.infoMessage.length > 0
            text: tabState.infoMessage
        }
        ListView {
            objectName: "bleDeviceList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tabState.devices
            Accessible.role: Accessible.List
            Accessible.name: Strings.connect_via_ble

            delegate: ItemDelegate {
                id: card

                required property string name
                required property int rssi
                required property int index

                width: ListView.view.width
                text: name
                Accessible.name: name
                Accessible.onPressAction: clicked()
                contentItem: RowLayout {
                    spacing: 16

                    Icon {
                        name: "bluetooth"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: card.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.bold: true
                        }
                        Label {
                            text: Strings.tap_to_connect
                            opacity: 0.7
                        }
                    }
                    BleSignalBar {
                        visible: tabState.showSignalStrength
                        rssi: card.rssi
                    }
                    Icon {
                        visible: !tabState.showSignalStrength
                        name: "chevron_right"
                    }
                }
                onClicked: tabState.onDeviceTap(index)
            }
        }
    }

    RoundButton {
        objectName: "bleRefreshButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: tabState.showRefresh
        width: 56
        height: 56
        Material.background: Theme.floatingButton
        text: Strings.scan_now
        Accessible.name: text
        Accessible.onPressAction: clicked()
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "refresh"
                color: Theme.onFloatingButton
            }
        }
        onClicked: tabState.startScanningForDevices()
    }
}
