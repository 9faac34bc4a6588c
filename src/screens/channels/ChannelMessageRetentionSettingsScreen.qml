pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// How long a channel's messages are kept; saving deletes older ones at once.
Page {
    id: screen

    required property ChannelMessageRetentionSettingsScreenState screenState

    title: Strings.message_retention

    header: ChannelManagementAppBar {
        title: Strings.message_retention
        subtitle: screen.screenState.channelName
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveButton"
            text: Strings.message_retention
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

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.messages_older_than_the_selected_time_frame_will_be_automatically_deleted
            }
            Repeater {
                model: screen.screenState.choices

                ColumnLayout {
                    id: choice

                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    spacing: 0

                    MenuSeparator {
                        Layout.fillWidth: true
                        visible: choice.index > 0
                                 && screen.screenState.choices[choice.index - 1].section !== choice.modelData.section
                    }
                    RadioDelegate {
                        objectName: "choice" + choice.index
                        Layout.fillWidth: true
                        text: choice.modelData.label
                        Accessible.name: choice.modelData.label
                        focusPolicy: Qt.StrongFocus
                        checked: screen.screenState.selectedIndex === choice.index
                        onClicked: screen.screenState.select(choice.index)
                    }
                }
            }
        }
    }
}
