pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The page of a conversation, the newest message at the bottom: the banners,
// the search bar and its matches, the list of messages, its empty state and
// the scroll-to-bottom button, and the composer. Older messages are read as
// the list is scrolled up near its oldest loaded one.
//
// A conversation's screen binds `conversationState` to its state and gives
// its app bar (the page's header), its banners, its row (messageDelegate,
// shared by the list and the search's matches) and its composer.
Page {
    id: page

    required property ConversationScreenState conversationState
    // A row of the conversation, with the roles of its list as required properties.
    required property Component messageDelegate
    // Shown above the search bar.
    default property alias banners: bannerColumn.data
    // Shown under the search bar, above the list.
    property alias notices: noticeColumn.data
    // Drawn over the list, in its corner.
    property alias listOverlays: listArea.data
    // Under the list.
    property alias composerArea: composerColumn.data
    // The list's name for a screen reader.
    property string listName
    // What the empty conversation says under "No Messages".
    property string emptyText
    property alias searchAutofocus: searchBar.autofocus
    property alias listSpacing: messageList.spacing
    property real listMargin: 0
    property real scrollButtonMargin: 8

    Connections {
        target: page.conversationState

        function onPositionRequested(index: int, atTop: bool) {
            messageList.place(index, atTop);
        }
        function onScrollToBottomRequested() {
            scrollAnimation.stop();
            const list = page.conversationState.showsResults ? searchList : messageList;
            scrollAnimation.target = list;
            scrollAnimation.to = list.originY + list.contentHeight - list.height;
            scrollAnimation.start();
        }
        // A search ended another way (a tapped result) starts empty next time.
        function onSearchChanged() {
            if (!page.conversationState.searching && searchBar.text !== "")
                searchController.clear();
        }
    }

    CustomSearchBarController {
        id: searchController
    }

    // Tells the state where the list shown stands: its distance from the
    // newest message, and from the oldest one loaded.
    function reportEdges(list: ListView) {
        page.conversationState.setScrollOffset(Math.max(0, list.originY + list.contentHeight - list.height - list.contentY));
        page.conversationState.setDistanceToOldest(list.contentY - list.originY);
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page takes the width it is given: the wrapped texts inside
        // never widen it.
        implicitWidth: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ColumnLayout {
                id: bannerColumn

                Layout.fillWidth: true
                // Only as high as what it shows, shown or not at the time:
                // the list takes the rest.
                Layout.fillHeight: false
                Layout.preferredHeight: implicitHeight
                spacing: 0
            }
            MiniInfoBannerWidget {
                Layout.fillWidth: true
                visible: page.conversationState.searching
                text: Strings.tap_a_message_to_jump_to_conversation
            }
            CustomSearchBar {
                id: searchBar

                objectName: "searchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                visible: page.conversationState.searching
                controller: searchController
                label: page.conversationState.searchLabel
                alwaysShowClear: true
                onSearchChanged: text => page.conversationState.searchQuery = text
                onCleared: page.conversationState.clearSearch()
            }
            ColumnLayout {
                id: noticeColumn

                Layout.fillWidth: true
                // Only as high as what it shows, shown or not at the time:
                // the list takes the rest.
                Layout.fillHeight: false
                Layout.preferredHeight: implicitHeight
                spacing: 0
            }

            Item {
                id: listArea

                Layout.fillWidth: true
                Layout.fillHeight: true

                ConversationListView {
                    id: messageList

                    objectName: "messageList"
                    anchors.fill: parent
                    topMargin: page.listMargin
                    bottomMargin: page.listMargin
                    clip: true
                    // Hidden while the search's matches show, with its rows and
                    // its place kept for the search's end.
                    visible: !page.conversationState.showsResults
                    model: page.conversationState.messages
                    delegate: page.messageDelegate
                    Accessible.role: Accessible.List
                    Accessible.name: page.listName

                    onContentYChanged: {
                        if (!page.conversationState.showsResults)
                            page.reportEdges(messageList);
                    }
                    onOriginYChanged: {
                        if (!page.conversationState.showsResults)
                            page.conversationState.setDistanceToOldest(contentY - originY);
                    }
                    // Shown again as a search ends.
                    onVisibleChanged: {
                        if (visible)
                            page.reportEdges(messageList);
                    }

                    // To the newest message, in the list shown.
                    NumberAnimation {
                        id: scrollAnimation

                        property: "contentY"
                        duration: 500
                        easing.type: Easing.OutCubic
                    }
                }

                // The search's matches, in the same rows.
                ListView {
                    id: searchList

                    objectName: "searchList"
                    anchors.fill: parent
                    topMargin: page.listMargin
                    bottomMargin: page.listMargin
                    spacing: messageList.spacing
                    clip: true
                    verticalLayoutDirection: ListView.BottomToTop
                    visible: page.conversationState.showsResults
                    model: page.conversationState.searchResults
                    delegate: page.messageDelegate
                    reuseItems: true
                    Accessible.role: Accessible.List
                    Accessible.name: Strings.search

                    onContentYChanged: {
                        if (page.conversationState.showsResults)
                            page.reportEdges(searchList);
                    }
                    onOriginYChanged: {
                        if (page.conversationState.showsResults)
                            page.conversationState.setDistanceToOldest(contentY - originY);
                    }
                    onVisibleChanged: {
                        if (visible)
                            page.reportEdges(searchList);
                    }
                }

                EmptyStateActionWidget {
                    objectName: "emptyState"
                    anchors.fill: parent
                    // A query that matches nothing has the search's own state;
                    // without a query every message matches, so only a
                    // conversation without messages is empty.
                    readonly property bool queried: page.conversationState.searching && page.conversationState.searchQuery !== ""

                    visible: queried ? searchList.count === 0 : messageList.count === 0 && page.conversationState.messagesLoaded
                    iconName: queried ? "search" : "message"
                    title: queried ? Strings.no_results : Strings.no_messages
                    subtitle: queried ? Strings.no_messages_match_your_search : page.emptyText
                    actionLabel: queried ? Strings.clear_search : ""
                    action: queried ? () => searchController.clear() : null
                }

                RoundButton {
                    objectName: "scrollToBottomButton"
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    anchors.margins: page.scrollButtonMargin
                    visible: page.conversationState.showsScrollToBottom
                    Material.background: Theme.floatingButton
                    contentItem: Icon {
                        name: "arrow_downward"
                        color: Theme.onFloatingButton
                    }
                    text: Strings.latest_messages
                    Accessible.name: Strings.latest_messages
                    onClicked: page.conversationState.scrollToBottom()
                }
            }

            ColumnLayout {
                id: composerColumn

                Layout.fillWidth: true
                // Only as high as what it shows, shown or not at the time:
                // the list takes the rest.
                Layout.fillHeight: false
                Layout.preferredHeight: implicitHeight
                spacing: 0
            }
        }
    }
}
