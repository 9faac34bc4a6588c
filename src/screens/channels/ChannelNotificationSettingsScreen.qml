pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// When a channel's messages raise a notification.
Page {
    id: screen

    required property ChannelNotificationSettingsScreenState screenState

    title: Strings.channel_notifications

    header: ChannelManagementAppBar {
        title: Strings.channel_notifications
        subtitle: screen.screenState.channelName
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveButton"
            text: Strings.channel_notifications
            iconName: "check"
            busy: screen.screenState.busy
            indicatorColor: Theme.onAppBar
            Material.foreground: Theme.onAppBar
            onActivated: screen.screenState.save()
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
                model: screen.screenState.choices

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
                    onClicked: screen.screenState.select(index)

                    contentItem: RowLayout {
                        spacing: 8

                        RadioButton {
                            objectName: "mark"
                            checked: screen.screenState.selectedIndex === choice.index
                            Accessible.name: choice.modelData.title
                            onClicked: screen.screenState.select(choice.index)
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
