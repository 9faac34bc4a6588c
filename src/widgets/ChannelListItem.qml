pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A row of the channels tab: the channel's icon, its name, its last activity
// with its region and a muted mark, the unread badge (grey while the
// channel's notifications are off) and the channel's menu.
ItemDelegate {
    id: row

    // The Channel row.
    property var channel
    property int unreadCount: 0
    // A function, or null.
    property var tapAction: null

    readonly property alias title: itemState.title

    ChannelListItemState {
        id: itemState

        channel: row.channel
        unreadCount: row.unreadCount
    }

    function tap() {
        const action = tapAction;
        if (typeof action === "function")
            action();
    }

    padding: 12
    Accessible.name: itemState.title
    Accessible.description: itemState.activity
    Accessible.onPressAction: tap()
    onClicked: tap()

    contentItem: RowLayout {
        spacing: 12

        GradientAvatar {
            backgroundColor: Theme.neutral
            shadow: true
            name: itemState.title
            content: Icon {
                name: itemState.icon
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: itemState.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Label {
                    objectName: "channelActivity"
                    text: itemState.activity
                    color: Material.hintTextColor
                }
                Label {
                    visible: itemState.region.length > 0
                    text: "•"
                    color: Material.hintTextColor
                }
                Icon {
                    objectName: "regionIcon"
                    visible: itemState.region.length > 0
                    name: "call_split"
                    size: 14
                    color: Material.hintTextColor
                }
                Label {
                    objectName: "channelRegion"
                    Layout.fillWidth: true
                    visible: itemState.region.length > 0
                    text: itemState.region
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Material.hintTextColor
                }
                Label {
                    visible: itemState.notificationsOff
                    text: "•"
                    color: Material.hintTextColor
                }
                Icon {
                    objectName: "mutedIcon"
                    visible: itemState.notificationsOff
                    name: "notifications_off"
                    size: 14
                    color: Material.hintTextColor
                }
                Item {
                    Layout.fillWidth: itemState.region.length === 0
                }
            }
        }
        BadgeLabel {
            objectName: "unreadBadge"
            visible: itemState.badge.length > 0
            text: itemState.badge
            colour: itemState.notificationsOff ? Theme.grey600 : Theme.failure
        }
        CustomPopupMenu {
            objectName: "channelMenu"
            entries: [
                TextMenuItem {
                    iconName: "share"
                    text: Strings.share
                    action: () => itemState.share()
                },
                TextMenuItem {
                    iconName: "notifications"
                    text: Strings.notifications
                    subtitle: itemState.notificationLabel
                    action: () => itemState.openNotificationSettings()
                },
                TextMenuItem {
                    iconName: "delete"
                    text: Strings.remove_channel
                    action: () => itemState.remove()
                },
                TextMenuItem {
                    iconName: "settings"
                    text: Strings.channel_settings
                    action: () => itemState.openSettings()
                }
            ]
        }
    }
}
