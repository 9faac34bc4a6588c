pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The sensor readings of a contact or of the own radio, grouped by channel,
// with the update strip and automatic update.
Page {
    id: screen

    required property ContactTelemetryScreenState screenState

    title: screenState.title

    // Minimising or hiding the window the screen is shown in pauses.
    Binding {
        target: screen.screenState
        property: "window"
        value: screen.Window.window
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: screen.screenState.title
                subtitle: screen.screenState.subtitle
            }
            CustomPopupMenu {
                objectName: "autoUpdateMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: screen.screenState.autoUpdating ? "stop" : "update"
                        text: screen.screenState.autoUpdating ? Strings.stop_auto_update : Strings.start_auto_update
                        action: () => screen.screenState.toggleAutoTelemetryUpdate()
                    }
                ]
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: (screen.screenState.loading || screen.screenState.initialLoading) && !screen.screenState.hasTelemetry
        running: visible
    }

    EmptyStateActionWidget {
        objectName: "emptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 400)
        visible: !screen.screenState.loading && !screen.screenState.initialLoading && !screen.screenState.hasTelemetry
        iconName: screen.screenState.isSelf ? "update" : "error"
        iconBackgroundColor: screen.screenState.isSelf ? Theme.grey600 : Theme.error
        title: screen.screenState.isSelf ? Strings.firmware_update_required : Strings.telemetry_unavailable
        subtitle: screen.screenState.isSelf ? Strings.please_update_your_companion_firmware_to_access_this_feature
                                     : Strings.you_might_not_have_permission_or_this_contact_may_be_unreachable
        actionLabel: Strings.retry
        action: () => screen.screenState.loadTelemetry()
    }

    ColumnLayout {
        anchors.fill: parent
        visible: screen.screenState.hasTelemetry
        spacing: 0

        // The update strip.
        Pane {
            objectName: "updateStrip"
            Layout.fillWidth: true
            padding: 12
            Material.elevation: 1

            contentItem: RowLayout {
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    AutoUpdateWidget {
                        objectName: "updatedLine"
                        Layout.fillWidth: true
                        period: 1000
                        builder: Component {
                            Label {
                                text: screen.screenState.updatedText()
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Label {
                        objectName: "autoUpdateLine"
                        Layout.fillWidth: true
                        visible: screen.screenState.autoUpdating
                        text: screen.screenState.autoUpdateText
                        textFormat: Text.PlainText
                        color: screen.screenState.failedAttempts > 0 ? Theme.error : Material.hintTextColor
                        wrapMode: Text.Wrap
                    }
                }
                ToolButton {
                    objectName: "stopButton"
                    visible: screen.screenState.autoUpdating
                    text: Strings.stop_auto_update
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "stop"
                    }
                    onClicked: screen.screenState.toggleAutoTelemetryUpdate()
                }
                ToolButton {
                    objectName: "refreshButton"
                    visible: !screen.screenState.autoUpdating
                    enabled: !screen.screenState.loading
                    text: Strings.reload
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Item {
                        implicitWidth: 24
                        implicitHeight: 24

                        Icon {
                            anchors.centerIn: parent
                            visible: !screen.screenState.loading
                            name: "refresh"
                        }
                        BusyIndicator {
                            anchors.fill: parent
                            visible: screen.screenState.loading
                            running: visible
                        }
                    }
                    onClicked: screen.screenState.loadTelemetry()
                }
            }
        }

        ListView {
            id: channelList

            objectName: "channelList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: screen.screenState.channels
            // Pulled down past its top, the list asks again.
            onDragEnded: {
                if (contentY < originY - 80)
                    screen.screenState.loadTelemetry();
            }

            delegate: ColumnLayout {
                id: channelEntry

                required property int channel
                required property string title
                required property bool expanded
                required property var cards

                width: ListView.view.width
                spacing: 0

                ItemDelegate {
                    objectName: "channelHeader" + channelEntry.channel
                    Layout.fillWidth: true
                    text: channelEntry.title
                    Accessible.name: channelEntry.title
                    Accessible.onPressAction: clicked()
                    contentItem: RowLayout {
                        Label {
                            Layout.fillWidth: true
                            text: channelEntry.title
                            textFormat: Text.PlainText
                            font.bold: true
                        }
                        Icon {
                            name: channelEntry.expanded ? "keyboard_arrow_down" : "keyboard_arrow_right"
                        }
                    }
                    onClicked: screen.screenState.toggleChannelVisibility(channelEntry.channel)
                }
                Repeater {
                    model: channelEntry.expanded ? channelEntry.cards : []

                    delegate: TelemetryReadingCard {
                        required property var modelData

                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.bottomMargin: 8
                        card: modelData
                        channel: channelEntry.channel
                        telemetryState: screen.screenState
                    }
                }
                MenuSeparator {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
