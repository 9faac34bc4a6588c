pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The packets the radio heard, oldest first; new ones follow at the bottom
// while the list is scrolled to its end.
Page {
    id: screen

    required property RxLogScreenState screenState

    title: Strings.rx_log

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.rx_log
                subtitle: screen.screenState.subtitle
            }
            ToolButton {
                objectName: "clearButton"
                text: Strings.clear_rx_log
                Accessible.name: text
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.clearLog()
            }
            CustomPopupMenu {
                objectName: "screenMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.copy_log
                        action: () => screen.screenState.copyLog()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.save_log
                        action: () => screen.screenState.saveLog()
                    }
                ]
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                objectName: "disconnectedBanner"
                Layout.fillWidth: true
                visible: !screen.screenState.connected
                text: Strings.device_disconnected_not_updated
            }
            EmptyStateActionWidget {
                objectName: "emptyState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.entryCount === 0
                iconName: "sensors"
                title: Strings.no_packet_logs
                subtitle: Strings.app_must_be_connected_to_companion_to_receive_rx_log_packets
            }
            ListView {
                id: logList

                // Whether the list showed its end when the log last changed.
                property bool wasAtBottom: true

                objectName: "logList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.entryCount > 0
                clip: true
                model: screen.screenState.entries
                Accessible.role: Accessible.List
                Accessible.name: Strings.rx_log
                Component.onCompleted: positionViewAtEnd()

                Connections {
                    target: screen.screenState

                    function onEntriesAboutToChange() {
                        logList.wasAtBottom = logList.count === 0 || logList.atYEnd;
                    }
                    function onEntriesChanged() {
                        if (logList.wasAtBottom) {
                            logList.forceLayout();
                            logList.positionViewAtEnd();
                        }
                    }
                }

                // A row of its own file: a component nested in an inline delegate
                // cannot be made by the row's repeater.
                delegate: RxLogEntryRow {
                    onCopyRequested: text => screen.screenState.copyText(text)
                }
            }
        }
    }
}
