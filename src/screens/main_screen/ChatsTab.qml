pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The chats tab: the search bar and filter pills over the chats, newest
// first, or the empty state; the new-chat button floats above the list.
Item {
    id: tab

    required property MainScreenState screenState
    readonly property ChatsTabState chatsTab: screenState.chatsTab
    readonly property ChatListModel chats: screenState.chats
    readonly property bool hasRows: chats.totalCount > 0
    readonly property alias list: chatList

    // The button of the empty state: clear the search, or show every chat.
    function emptyStateAction() {
        if (tab.screenState.chatsEmptyState === "noResults")
            tab.chatsTab.searchController.clear();
        else if (tab.screenState.chatsEmptyState === "noMatch")
            tab.chatsTab.setFilter(0);
    }

    // An empty list without rows at all while disconnected shows only the
    // not-connected state.
    EmptyStateActionWidget {
        objectName: "chatsNotConnected"
        anchors.fill: parent
        visible: tab.screenState.chatsEmptyState === "notConnected"
        iconName: "bluetooth"
        title: Strings.not_connected
        subtitle: Strings.connect_a_trellune_device_to_continue
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: tab.screenState.chatsEmptyState !== "notConnected"

        CustomSearchBar {
            objectName: "chatsSearchBar"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 8
            visible: tab.hasRows
            label: tab.chatsTab.searchHint
            controller: tab.chatsTab.searchController
            onSearchChanged: text => tab.chatsTab.setSearchText(text)
        }

        // The filter pills, scrolled sideways when they do not fit.
        Flickable {
            objectName: "filterPills"
            Layout.fillWidth: true
            Layout.preferredHeight: pills.implicitHeight + 16
            visible: tab.hasRows
            contentWidth: pills.implicitWidth + 16
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: pills

                x: 8
                y: 8
                spacing: 8

                FilterPill {
                    objectName: "allPill"
                    label: Strings.all
                    selected: tab.chats.filter === 0
                    onTapped: tab.chatsTab.setFilter(0)
                }
                FilterPill {
                    objectName: "unreadPill"
                    label: Strings.unread
                    count: tab.chats.unreadRowCount
                    selected: tab.chats.filter === 1
                    onTapped: tab.chatsTab.setFilter(1)
                }
                FilterPill {
                    objectName: "favouritesPill"
                    visible: tab.chats.hasFavourites
                    label: Strings.favourites
                    iconName: "star"
                    selected: tab.chats.filter === 2
                    onTapped: tab.chatsTab.setFilter(2)
                }
                FilterPill {
                    objectName: "dmsPill"
                    visible: tab.chats.hasDms
                    label: Strings.dms
                    selected: tab.chats.filter === 3
                    onTapped: tab.chatsTab.setFilter(3)
                }
                FilterPill {
                    objectName: "channelsPill"
                    visible: tab.chats.hasChannels
                    label: Strings.channels
                    selected: tab.chats.filter === 4
                    onTapped: tab.chatsTab.setFilter(4)
                }
                FilterPill {
                    objectName: "roomsPill"
                    visible: tab.chats.hasRoomServerContacts
                    label: Strings.room_servers
                    selected: tab.chats.filter === 5
                    onTapped: tab.chatsTab.setFilter(5)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: chatList

                objectName: "chatList"
                anchors.fill: parent
                clip: true
                visible: count > 0
                model: tab.chats
                // A row moved into view (a chat with a new message coming to
                // the top) takes the place of one that left it instead of
                // being built anew: while a message backlog is stored, whole
                // screens of rows move on every refresh.
                reuseItems: true
                // Room below the last row for the new-chat button.
                bottomMargin: 88

                property real lastContentY: 0
                // The view shows the newest chats: rows moved or added above
                // keep it there at once, instead of the view animating back to
                // its start after every refresh while a backlog is stored.
                property bool showsTop: true

                function keepTop() {
                    if (showsTop && !moving)
                        positionViewAtBeginning();
                }

                onMovementEnded: showsTop = atYBeginning

                // Once the view has taken in the change.
                Timer {
                    id: keepTopLater

                    interval: 0
                    onTriggered: chatList.keepTop()
                }
                Connections {
                    target: tab.chats

                    function onRowsMoved() {
                        keepTopLater.restart();
                    }
                    function onRowsInserted() {
                        keepTopLater.restart();
                    }
                }

                onContentYChanged: {
                    const delta = contentY - lastContentY;
                    lastContentY = contentY;
                    tab.chatsTab.onScroll(contentY - originY, 0, delta);
                }

                NumberAnimation {
                    id: toTop

                    target: chatList
                    property: "contentY"
                    to: chatList.originY
                    duration: 200
                    easing.type: Easing.InOutQuad
                }

                Connections {
                    target: tab.chatsTab

                    function onScrollToTopRequested() {
                        chatList.showsTop = true;
                        toTop.to = chatList.originY;
                        toTop.restart();
                    }
                }

                delegate: ChatListItem {
                    id: row

                    required property int index
                    required property var model

                    width: ListView.view.width
                    title: model.title
                    italicTitle: model.titleItalic
                    preview: model.preview
                    sentBySelf: model.sentByMe
                    time: model.timestamp
                    unreadCount: model.unreadCount
                    badgeColour: model.unreadMuted ? Theme.grey600 : Theme.failure
                    showPreviews: tab.chatsTab.showChatPreviews
                    selectionMode: tab.screenState.chatSelectionMode
                    selected: model.selected
                    tapAction: () => tab.screenState.openChat(row.index)
                    longPressAction: () => tab.screenState.startChatSelection(row.model.chatKey)
                    readonly property Component avatarKind: row.model.isChannel ? row.channelAvatar
                                                            : (row.model.titleItalic ? row.unknownAvatar : row.contactAvatar)

                    // Only the avatar of the row's kind is built, and only
                    // while the row is in use: a row set aside for reuse (or
                    // dropped from the reuse pool) builds nothing.
                    property bool pooled: false
                    property Component builtKind: null
                    function buildAvatar() {
                        if (row.pooled || row.builtKind === row.avatarKind)
                            return;
                        const previous = row.avatar;
                        row.builtKind = row.avatarKind;
                        row.avatar = row.avatarKind.createObject(row);
                        if (previous)
                            previous.destroy();
                    }

                    onAvatarKindChanged: buildAvatar()
                    Component.onCompleted: buildAvatar()
                    ListView.onPooled: row.pooled = true
                    ListView.onReused: {
                        row.pooled = false;
                        buildAvatar();
                    }

                    property Component channelAvatar: Component {
                        GradientAvatar {
                            backgroundColor: Theme.neutral
                            name: row.title
                            content: Icon {
                                name: row.model.channelIcon
                                color: "white"
                            }
                        }
                    }
                    property Component unknownAvatar: Component {
                        GradientAvatar {
                            backgroundColor: Theme.grey600
                            name: row.title
                            content: Icon {
                                name: "question_mark"
                                color: "white"
                            }
                        }
                    }
                    property Component contactAvatar: Component {
                        GradientAvatar {
                            contactType: row.model.contactType
                            name: row.title
                            favourite: row.model.isFavourite
                        }
                    }
                }
            }

            EmptyStateActionWidget {
                objectName: "chatsEmptyState"
                anchors.fill: parent
                visible: chatList.count === 0
                iconName: tab.screenState.chatsEmptyState === "noChats" ? "chat" : "search_off"
                title: tab.screenState.chatsEmptyState === "noChats" ? Strings.no_chats : Strings.no_results
                subtitle: tab.screenState.chatsEmptyState === "noChats" ? Strings.no_chats_info
                          : tab.screenState.chatsEmptyState === "noResults" ? Strings.nothing_matches_your_search_query
                          : Strings.nothing_matches_your_filters
                actionLabel: tab.screenState.chatsEmptyState === "noResults" ? Strings.clear_search
                             : tab.screenState.chatsEmptyState === "noMatch" ? Strings.show_all_chats : ""
                action: () => tab.emptyStateAction()
            }
        }
    }

    RoundButton {
        objectName: "newChatButton"

        readonly property bool shown: tab.chatsTab.newChatButtonVisible && !tab.screenState.chatSelectionMode

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        visible: tab.screenState.chatsEmptyState !== "notConnected"
        enabled: shown
        scale: shown ? 1 : 0
        opacity: shown ? 1 : 0
        Material.background: Theme.floatingButton
        Accessible.name: Strings.new_chat
        contentItem: Icon {
            name: "add_comment"
            color: Theme.onFloatingButton
        }
        onClicked: tab.chatsTab.showNewChatSelector()

        Behavior on scale {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
    }
}
