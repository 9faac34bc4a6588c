pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtCharts
import Trellune

// The radio's noise floor over the last readings, with the latest as a
// heading; an update notice for firmware that cannot report it.
Page {
    id: screen

    required property NoiseFloorScreenState screenState

    title: Strings.noise_floor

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
                title: Strings.noise_floor
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        EmptyStateActionWidget {
            objectName: "updateRequired"
            anchors.fill: parent
            visible: !screen.screenState.supported
            iconName: "system_update"
            title: Strings.firmware_update_required
            subtitle: (Strings.localeName, Strings.format("please_update_to_x_companion_firmware_to_access_this_feature", ["v1.11.0+"]))
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            visible: screen.screenState.supported
            spacing: 16

            Label {
                objectName: "heading"
                text: screen.screenState.heading
                font.bold: true
                font.pixelSize: 18
            }
            ChartView {
                id: chart

                objectName: "chart"
                Layout.fillWidth: true
                Layout.fillHeight: true
                legend.visible: false
                antialiasing: true
                animationOptions: ChartView.NoAnimation
                backgroundColor: "transparent"
                margins.left: 40
                Accessible.role: Accessible.Chart
                Accessible.name: Strings.noise_floor + " " + screen.screenState.heading

                ValuesAxis {
                    id: axisX

                    min: 0
                    max: screen.screenState.windowSize
                    labelsVisible: false
                    gridVisible: false
                }
                ValuesAxis {
                    id: axisY

                    min: -120
                    max: -60
                    tickCount: 13
                    labelsVisible: false
                }
                AreaSeries {
                    id: area

                    axisX: axisX
                    axisY: axisY
                    color: screen.screenState.areaColour
                    borderColor: screen.screenState.lineColour
                    borderWidth: 4
                    upperSeries: LineSeries {
                        id: line
                    }
                }

                Connections {
                    target: screen.screenState

                    function onSamplesChanged() {
                        screen.screenState.fill(line);
                    }
                }

                // The left labels, each coloured by its value.
                Repeater {
                    model: 13

                    Label {
                        required property int index
                        readonly property int value: -120 + index * 5
                        // Read again whenever the plot area moves or resizes.
                        readonly property point place: chart.plotArea.height > 0 ? chart.mapToPosition(Qt.point(0, value), area) : Qt.point(0, 0)

                        x: chart.plotArea.x - width - 6
                        y: place.y - height / 2
                        text: value
                        color: screen.screenState.labelColour(value)
                        font.pixelSize: 11
                    }
                }
            }
        }
    }
}
