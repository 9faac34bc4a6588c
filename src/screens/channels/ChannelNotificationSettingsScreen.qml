pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// When a channel's messages raise a notification.
Page {
    id: screen

    // The navigator's arguments: the Channel row, or its radio slot.
    property var channel
    property var channelIdx

    title: Strings.channel_notifications

    ChannelNotificationSettingsScreenState {
        id: screenState
    }

    Component.onCompleted: screenState.open(screen.channel, screen.channelIdx)

    header: ChannelManagementAppBar {
        title: Strings.channel_notifications
        subtitle: screenState.channelName
        onBack: screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveButton"
            text: Strings.channel_notifications
            iconName: "check"
            busy: screenState.busy
            indicatorColor: Theme.onAppBar
            Material.foreground: Theme.onAppBar
            onActivated: screenState.save()
        }
    }

    Flickable {
        id: scroller

        readonly property real availableWidth: width

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            width: scroller.availableWidth
            spacing: 0

            Repeater {
                model: screenState.choices

                ItemDelegate {
                    id: choice

                    required property var modelData
                    required property int index

                    objectName: "choice" + index
                    Layout.fillWidth: true
                    text: modelData.title
                    Accessible.name: modelData.title
                    Accessible.description: modelData.explanation
                    focusPolicy: Qt.StrongFocus
                    onClicked: screenState.select(index)

                    contentItem: RowLayout {
                        spacing: 8

                        RadioButton {
                            objectName: "mark"
                            checked: screenState.selectedIndex === choice.index
                            Accessible.name: choice.modelData.title
                            onClicked: screenState.select(choice.index)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: choice.modelData.title
                                font.pixelSize: 16
                            }
                            Label {
                                Layout.fillWidth: true
                                text: choice.modelData.explanation
                                wrapMode: Text.Wrap
                                opacity: 0.7
                            }
                        }
                    }
                }
            }
        }
    }
}
