pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One contact on the dashboard: avatar (the drag handle), name, the age of
// its readings and its hops, the refresh button showing the queue, the menu,
// the last failure and the readings as tiles, grouped by channel when there
// are several.
Pane {
    id: card

    required property SensorsTabState tabState
    required property int position
    required property string key
    required property string name
    required property int contactType
    required property string subtitle
    required property bool loading
    required property bool queued
    required property string error
    required property var groups
    readonly property bool dragging: drag.active
    // The shared corner radius of a card, the dragged one's too.
    readonly property real cornerRadius: 12
    readonly property var layout: tabState.tileLayout(column.width)

    // The card was dropped `offset` pixels below (or above) where it was picked up.
    signal dropped(real offset)

    padding: 12
    // Lifted while dragged: its shadow grows from 0 to 8.
    property real lift: dragging ? 8 : 0
    Behavior on lift {
        NumberAnimation {
            easing.type: Easing.InOutQuad
            duration: 150
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: card.lift / 2
            anchors.leftMargin: -card.lift / 4
            anchors.rightMargin: -card.lift / 4
            anchors.bottomMargin: -card.lift
            radius: card.cornerRadius + card.lift / 2
            color: Theme.onSurface
            opacity: card.lift * 0.03
        }
        Rectangle {
            anchors.fill: parent
            radius: card.cornerRadius
            color: Theme.surface
            border.color: Theme.outline
            border.width: card.lift > 0 ? 0 : 1
        }
    }
    transform: Translate {
        y: drag.active ? drag.translation.y : 0
    }
    Accessible.role: Accessible.Grouping
    Accessible.name: name

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            GradientAvatar {
                objectName: "dragHandle"
                contactType: card.contactType
                name: card.name

                // Pressing and dragging the avatar moves the card at once.
                DragHandler {
                    id: drag

                    target: null
                    xAxis.enabled: false
                    onActiveChanged: {
                        if (!active)
                            card.dropped(translation.y);
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: true
                }
                Label {
                    objectName: "cardSubtitle"
                    Layout.fillWidth: true
                    text: card.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: Theme.onSurfaceVariant
                }
            }
            ToolButton {
                objectName: "refreshButton"
                enabled: !card.loading && !card.queued
                text: Strings.reload
                Accessible.name: Strings.reload
                Accessible.onPressAction: clicked()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24

                    Icon {
                        anchors.centerIn: parent
                        visible: !card.loading && !card.queued
                        name: "refresh"
                        color: Theme.onSurface
                    }
                    // Waiting in the queue: a ring standing still and empty.
                    Rectangle {
                        anchors.centerIn: parent
                        visible: card.queued
                        width: 18
                        height: 18
                        radius: 9
                        color: "transparent"
                        border.color: Theme.disabled
                        border.width: 2
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: card.loading
                        running: card.loading
                        width: 24
                        height: 24
                    }
                }
                onClicked: card.tabState.refreshTelemetry(card.key)
            }
            CustomPopupMenu {
                objectName: "cardMenu"
                iconColor: Theme.onSurface
                entries: [
                    TextMenuItem {
                        iconName: "person"
                        text: Strings.details
                        action: () => card.tabState.openDetails(card.key)
                    },
                    TextMenuItem {
                        iconName: "close"
                        text: Strings.reset_path
                        action: () => card.tabState.resetPath(card.key)
                    },
                    DividerMenuItem {},
                    TextMenuItem {
                        iconName: "delete"
                        text: Strings.remove
                        action: () => card.tabState.removeContact(card.key)
                    }
                ]
            }
        }

        Rectangle {
            objectName: "errorRow"
            Layout.fillWidth: true
            visible: card.error !== ""
            implicitHeight: errorRow.implicitHeight + 8
            radius: 8
            color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.1)

            RowLayout {
                id: errorRow

                anchors.fill: parent
                anchors.leftMargin: 8
                spacing: 8

                Icon {
                    name: "info"
                    size: 18
                    color: Theme.error
                }
                Label {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: Strings.telemetry_request_failed + ": " + card.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                }
                ToolButton {
                    text: Strings.dismiss
                    Accessible.name: Strings.dismiss
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "close"
                        size: 18
                        color: Theme.error
                    }
                    onClicked: card.tabState.dismissError(card.key)
                }
            }
        }

        // The groups and tiles are counted, not listed: a new reading of the
        // same kinds rebinds the tiles in place instead of making them anew.
        Repeater {
            model: card.groups.length

            ColumnLayout {
                id: group

                required property int index
                // Empty for the moment a shorter list is read before the count.
                readonly property var modelData: card.groups[index] ?? ({
                        "heading": "",
                        "readings": []
                    })

                Layout.fillWidth: true
                spacing: 4

                Label {
                    objectName: "channelHeading"
                    visible: group.modelData.heading !== ""
                    text: group.modelData.heading
                    font.pixelSize: 11
                    color: Theme.onSurfaceVariant
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 4

                    Repeater {
                        model: group.modelData.readings.length

                        TelemetryTile {
                            required property int index

                            width: card.layout.tileWidth
                            reading: group.modelData.readings[index] ?? ({
                                    "icon": "",
                                    "colour": Qt.rgba(0, 0, 0, 0),
                                    "label": "",
                                    "value": "",
                                    "secondary": ""
                                })
                        }
                    }
                }
            }
        }
    }
}
