pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The ways to get a channel: create a private one, join a private, the
// public or a hashtag channel, or scan a channel's QR code.
Page {
    id: screen

    required property AddChannelScreenState screenState

    title: Strings.add_channel

    header: ChannelManagementAppBar {
        title: Strings.add_channel
        onBack: screen.screenState.goBack()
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
            spacing: 8

            Pane {
                objectName: "infoCard"
                Layout.fillWidth: true
                Layout.margins: 12
                Material.elevation: 1
                padding: 16

                RowLayout {
                    anchors.fill: parent
                    spacing: 16

                    Icon {
                        name: "info"
                        color: Theme.information
                    }
                    Label {
                        Layout.fillWidth: true
                        text: Strings.add_channel_info_banner
                        wrapMode: Text.Wrap
                    }
                }
            }

            Repeater {
                model: [
                    { name: "createPrivate", icon: "add", title: Strings.create_a_private_channel,
                      subtitle: Strings.secured_with_a_secret_key },
                    { name: "joinPrivate", icon: "lock", title: Strings.join_a_private_channel,
                      subtitle: Strings.manually_enter_a_secret_key },
                    { name: "joinPublic", icon: "public", title: Strings.join_the_public_channel,
                      subtitle: Strings.anyone_can_join_this_channel },
                    { name: "joinHashtag", icon: "tag", title: Strings.join_a_hashtag_channel,
                      subtitle: Strings.anyone_can_join_hashtag_channels },
                    { name: "scanQrCode", icon: "photo_camera", title: Strings.scan_qr_code, subtitle: "" }
                ]

                SettingsListItem {
                    required property var modelData
                    required property int index

                    objectName: modelData.name
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    iconName: modelData.icon
                    title: modelData.title
                    subtitle: modelData.subtitle
                    onTapped: {
                        switch (index) {
                        case 0: screen.screenState.createPrivateChannel(); break;
                        case 1: screen.screenState.joinPrivateChannel(); break;
                        case 2: screen.screenState.joinPublicChannel(); break;
                        case 3: screen.screenState.joinHashtagChannel(); break;
                        default: screen.screenState.scanQrCode(); break;
                        }
                    }
                }
            }
            Item {
                Layout.preferredHeight: 12
            }
        }
    }
}
