pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Both clocks and the drift between them, refreshed once a second.
Page {
    id: screen

    required property ClockDriftScreenState screenState

    title: "Clock Drift"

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
                title: "Clock Drift"
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rows

            width: parent.width

            Repeater {
                model: [
                    {
                        "name": "appClockRow",
                        "title": "App Clock",
                        "text": screen.screenState.appClockText
                    },
                    {
                        "name": "companionClockRow",
                        "title": "Companion Clock",
                        "text": screen.screenState.companionClockText
                    },
                    {
                        "name": "driftRow",
                        "title": "Clock Drift",
                        "text": screen.screenState.driftText
                    }
                ]

                delegate: ItemDelegate {
                    id: row

                    required property var modelData

                    objectName: modelData.name
                    width: rows.width
                    padding: 16
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title
                    Accessible.description: modelData.text

                    contentItem: ColumnLayout {
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            font.pixelSize: 16
                        }
                        Label {
                            objectName: "rowText"
                            Layout.fillWidth: true
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            color: Material.hintTextColor
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
