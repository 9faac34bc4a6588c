pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The Wi-Fi tab: host, port, auto reconnect and Connect, then the history
// of earlier connections, each named after its radio.
Item {
    id: tab

    // The connect screen this tab belongs to: the tab closes it once its radio is current.
    required property ConnectScreenState screenState
    readonly property ConnectWifiTabState state: tabState

    ConnectWifiTabState {
        id: tabState

        screen: tab.screenState
    }

    Component.onCompleted: tabState.start()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.wifi_connections_are_experimental
            }
            Label {
                text: Strings.ip_address
                font.pixelSize: 12
                color: Theme.primary
            }
            TextField {
                id: hostField

                objectName: "hostField"
                Layout.fillWidth: true
                text: tabState.hostText
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                Accessible.name: Strings.ip_address
                onTextEdited: tabState.hostText = text
                onAccepted: portField.forceActiveFocus()
            }
            Label {
                text: Strings.port
                font.pixelSize: 12
                color: Theme.primary
            }
            TextField {
                id: portField

                objectName: "portField"
                Layout.fillWidth: true
                text: tabState.portText
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: Strings.port
                onTextEdited: tabState.portText = text
                onAccepted: FocusUtil.dismissKeyboard(portField)
            }
            CheckBox {
                objectName: "autoReconnectBox"
                text: Strings.auto_reconnect
                checked: tabState.autoReconnect
                Accessible.name: text
                onToggled: tabState.autoReconnect = checked
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.outline
                opacity: 0.3
            }
            ProgressButton {
                objectName: "connectButton"
                Layout.fillWidth: true
                label: Strings.connect
                busy: tabState.busy
                onClicked: tabState.connect()
            }
            Label {
                objectName: "historyHeader"
                visible: tabState.historyCount > 0
                topPadding: 8
                text: Strings.connection_history
                font.bold: true
            }
            Repeater {
                model: tabState.history

                ItemDelegate {
                    id: card

                    required property string name
                    required property string address
                    required property int index

                    Layout.fillWidth: true
                    text: name
                    Accessible.name: name
                    Accessible.onPressAction: clicked()
                    contentItem: RowLayout {
                        spacing: 16

                        Icon {
                            name: "wifi"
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
                                Layout.fillWidth: true
                                text: card.address
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                opacity: 0.7
                            }
                        }
                        CustomPopupMenu {
                            objectName: "entryMenuButton"
                            entries: [
                                TextMenuItem {
                                    text: Strings.remove
                                    action: () => tabState.remove(card.index)
                                }
                            ]
                        }
                    }
                    onClicked: tabState.connectToEntry(index)
                }
            }
        }
    }
}
