pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A trace along a typed or picked path of repeaters, and how it travelled:
// this device, each hop with the SNR of the next reception, and the answer.
Page {
    id: screen

    required property TracePathScreenState screenState

    title: Strings.trace_path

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
                title: Strings.trace_path
                subtitle: screen.screenState.subtitle
            }
            CustomPopupMenu {
                objectName: "screenMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "auto_fix_high"
                        text: Strings.add_return_path
                        action: () => screen.screenState.addReturnPath()
                    },
                    TextMenuItem {
                        iconName: screen.screenState.useDiscoverList ? "check_box" : "check_box_outline_blank"
                        text: Strings.use_discover_list
                        action: () => screen.screenState.toggleUseDiscoverList()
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
            spacing: 8

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.please_select_repeaters_to_trace + " " + Strings.you_must_be_able_to_hear_the_last_repeater_directly
            }
            Label {
                Layout.leftMargin: 16
                text: Strings.path_size
                opacity: 0.7
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 12

                Icon {
                    name: "code"
                    color: Theme.onBackground
                }
                ComboBox {
                    objectName: "hopSizeInput"
                    Layout.fillWidth: true
                    Accessible.name: Strings.path_size
                    readonly property var sizes: [1, 2, 4]
                    model: [Strings.one_byte_max_64_hops, Strings.two_byte_max_32_hops, Strings.four_byte_max_16_hops]
                    currentIndex: sizes.indexOf(screen.screenState.hopSize)
                    onActivated: index => screen.screenState.chooseHopSize(sizes[index])
                }
            }
            Label {
                Layout.leftMargin: 16
                text: Strings.path
                opacity: 0.7
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                spacing: 12

                Icon {
                    name: "route"
                    color: Theme.onBackground
                }
                TextField {
                    objectName: "pathInput"
                    Layout.fillWidth: true
                    placeholderText: screen.screenState.pathHint
                    Accessible.name: Strings.path
                    text: screen.screenState.pathText
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: screen.screenState.pathText = text
                    onAccepted: nextItemInFocusChain().forceActiveFocus()
                }
                ToolButton {
                    objectName: "clearPathButton"
                    text: Strings.clear
                    Accessible.name: text
                    contentItem: Icon {
                        name: "clear"
                        color: Theme.onBackground
                    }
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.clearPath()
                }
            }
            ProgressButton {
                objectName: "runTraceButton"
                Layout.fillWidth: true
                Layout.margins: 8
                label: Strings.run_trace
                busy: screen.screenState.busy
                onClicked: {
                    screen.forceActiveFocus();
                    screen.screenState.runTrace();
                }
                onLongPressStarted: screen.screenState.cancelTrace()
            }
            ScrollView {
                objectName: "hopList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.hasResult
                clip: true
                contentWidth: availableWidth

                ColumnLayout {
                    width: parent.width
                    spacing: 0

                    TraceEndRow {
                        Layout.fillWidth: true
                        iconName: "person"
                        title: screen.screenState.selfName
                        subtitle: Strings.started_the_trace
                        snrText: screen.screenState.startSnrText
                        snr: screen.screenState.startSnr
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.outline
                        opacity: 0.3
                    }
                    Repeater {
                        model: screen.screenState.hops

                        delegate: ItemDelegate {
                            id: hopRow

                            required property int index
                            required property string firstByte
                            required property string title
                            required property string hopText
                            required property string knownText
                            required property string snrText
                            required property real snr

                            objectName: "hopRow"
                            Layout.fillWidth: true
                            Accessible.name: title
                            Accessible.description: hopText
                            Accessible.onPressAction: clicked()
                            onClicked: screen.screenState.showKnownRepeaters(index)

                            contentItem: RowLayout {
                                spacing: 16

                                Rectangle {
                                    implicitWidth: 36
                                    implicitHeight: 36
                                    radius: 18
                                    color: Theme.neutral

                                    Label {
                                        anchors.centerIn: parent
                                        text: hopRow.firstByte
                                        color: "white"
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Label {
                                        Layout.fillWidth: true
                                        text: hopRow.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        text: hopRow.hopText
                                        color: Material.hintTextColor
                                        font.pixelSize: 12
                                    }
                                    Label {
                                        visible: hopRow.knownText.length > 0
                                        text: hopRow.knownText
                                        color: Theme.failure
                                        font.pixelSize: 12
                                    }
                                    RowLayout {
                                        spacing: 4

                                        Icon {
                                            name: "arrow_downward"
                                            size: 16
                                            color: Material.hintTextColor
                                        }
                                        Label {
                                            text: hopRow.snrText
                                            color: Material.hintTextColor
                                            font.pixelSize: 12
                                        }
                                    }
                                }
                                SnrSignalBar {
                                    snr: hopRow.snr
                                    showLabel: false
                                }
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.outline
                        opacity: 0.3
                    }
                    TraceEndRow {
                        Layout.fillWidth: true
                        iconName: "check"
                        title: screen.screenState.selfName
                        subtitle: Strings.received_trace_response + "\n" + screen.screenState.durationText
                    }
                }
            }
            Item {
                Layout.fillHeight: true
                visible: !screen.screenState.hasResult
            }
        }
    }

    RoundButton {
        objectName: "addRepeatersButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        text: Strings.select_repeaters
        Accessible.name: text
        Material.background: Theme.floatingButton
        contentItem: Icon {
            name: "add"
            color: Theme.onFloatingButton
        }
        Accessible.onPressAction: clicked()
        onClicked: screen.screenState.pickRepeaters()
    }
}
