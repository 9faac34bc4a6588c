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

    function rowText(name: string): string {
        if (name === "appClockRow")
            return screen.screenState.appClockText;
        if (name === "companionClockRow")
            return screen.screenState.companionClockText;
        return screen.screenState.driftText;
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
                // The rows stay while the texts change: a model bound to the
                // texts would make them again on every refresh, and a row
                // holding the keyboard focus would lose it once a second.
                model: [
                    {
                        "name": "appClockRow",
                        "title": "App Clock"
                    },
                    {
                        "name": "companionClockRow",
                        "title": "Companion Clock"
                    },
                    {
                        "name": "driftRow",
                        "title": "Clock Drift"
                    }
                ]

                delegate: ItemDelegate {
                    id: row

                    required property var modelData
                    readonly property string valueText: screen.rowText(modelData.name)

                    objectName: modelData.name
                    width: rows.width
                    padding: 16
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title
                    Accessible.description: row.valueText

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
                            text: row.valueText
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
