pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The channels tab: the search bar with its order menu over the channels,
// the public channel first, or the empty state. Pulling the list down syncs
// the channels.
Item {
    id: tab

    required property MainScreenState screenState
    readonly property ChannelsTabState channelsTab: screenState.channelsTab
    readonly property alias list: channelList

    // The button of the empty state: add a channel, or clear the search.
    function emptyStateAction() {
        if (tab.channelsTab.emptyState === "noChannels")
            tab.screenState.openAddChannel();
        else if (tab.channelsTab.emptyState === "noResults")
            tab.channelsTab.searchController.clear();
    }

    function scrollToTop() {
        toTop.to = channelList.originY;
        toTop.restart();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CustomSearchBar {
            objectName: "channelsSearchBar"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: tab.channelsTab.count > 0
            label: tab.channelsTab.searchHint
            controller: tab.channelsTab.searchController
            onSearchChanged: text => tab.channelsTab.searchText = text
            filterMenu: FilterPopupMenu {
                objectName: "channelsOrderMenu"
                entries: [
                    FilterPopupMenuLabelItem {
                        text: Strings.order
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.a_to_z
                        value: "a-z"
                        groupValue: tab.channelsTab.order
                        action: () => tab.channelsTab.setOrder("a-z")
                    },
                    FilterPopupMenuRadioItem {
                        label: Strings.latest_messages
                        value: "latest-messages"
                        groupValue: tab.channelsTab.order
                        action: () => tab.channelsTab.setOrder("latest-messages")
                    }
                ]
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: channelList

                objectName: "channelList"
                anchors.fill: parent
                clip: true
                visible: count > 0
                model: tab.channelsTab.channelList
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: {
                    if (verticalOvershoot < -64)
                        tab.channelsTab.refresh();
                }

                NumberAnimation {
                    id: toTop

                    target: channelList
                    property: "contentY"
                    duration: 200
                    easing.type: Easing.InOutQuad
                }

                delegate: ChannelListItem {
                    id: row

                    required property int index
                    required property var model

                    width: ListView.view.width
                    channel: model.channel
                    unreadCount: model.unreadCount
                    tapAction: () => tab.channelsTab.openChannel(row.model.channelIdx)
                }
            }

            BusyIndicator {
                objectName: "channelsRefreshing"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                running: tab.channelsTab.syncing
                visible: running
            }

            EmptyStateActionWidget {
                objectName: "channelsEmptyState"
                anchors.fill: parent
                visible: channelList.count === 0
                iconName: tab.channelsTab.emptyState === "notConnected" ? "bluetooth"
                          : tab.channelsTab.emptyState === "noChannels" ? "tag" : "search_off"
                title: tab.channelsTab.emptyState === "notConnected" ? Strings.not_connected
                       : tab.channelsTab.emptyState === "noChannels" ? Strings.no_channels : Strings.no_results
                subtitle: tab.channelsTab.emptyState === "notConnected"
                          ? Strings.connect_a_trellune_device_to_continue
                          : tab.channelsTab.emptyState === "noChannels" ? Strings.no_channels_info
                          : Strings.no_channels_match_your_search
                actionLabel: tab.channelsTab.emptyState === "noChannels" ? Strings.add_a_channel
                             : tab.channelsTab.emptyState === "noResults" ? Strings.clear_search : ""
                action: () => tab.emptyStateAction()
            }
        }
    }
}
