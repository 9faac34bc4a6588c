pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The USB tab: the machine's USB serial ports by description, or an empty
// view that scans again.
Item {
    id: tab

    // The connect screen this tab belongs to: the tab closes it once its radio is current.
    required property ConnectScreenState screenState
    readonly property ConnectUsbTabState state: tabState

    ConnectUsbTabState {
        id: tabState

        screen: tab.screenState
    }

    Component.onCompleted: tabState.start()

    EmptyStateActionWidget {
        objectName: "usbEmptyState"
        anchors.fill: parent
        visible: tabState.portCount === 0
        iconName: "usb"
        title: Strings.no_usb_devices
        subtitle: Strings.connect_a_usb_companion
        actionLabel: Strings.scan_again
        action: () => tabState.loadUsbDevices()
    }

    ListView {
        objectName: "usbPortList"
        anchors.fill: parent
        visible: tabState.portCount > 0
        clip: true
        model: tabState.ports
        Accessible.role: Accessible.List
        Accessible.name: Strings.connect_via_usb

        delegate: ItemDelegate {
            id: card

            required property string name
            required property string description
            required property int index

            width: ListView.view.width
            text: description
            Accessible.name: description
            Accessible.onPressAction: clicked()
            contentItem: RowLayout {
                spacing: 16

                Icon {
                    name: "usb"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: card.description
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        opacity: 0.7
                    }
                }
                Icon {
                    name: "chevron_right"
                }
            }
            onClicked: tabState.connectTo(index)

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.outline
                opacity: 0.3
            }
        }
    }

    RoundButton {
        objectName: "usbRefreshButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: tabState.portCount > 0
        width: 56
        height: 56
        Material.background: Theme.floatingButton
        text: Strings.scan_again
        Accessible.name: text
        Accessible.onPressAction: clicked()
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "refresh"
                color: Theme.onFloatingButton
            }
        }
        onClicked: tabState.loadUsbDevices()
    }
}
