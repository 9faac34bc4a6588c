pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The names that have written in a channel; each can be blocked or unblocked.
Page {
    id: screen

    required property ChannelParticipantsScreenState screenState

    title: Strings.channel_participants

    CustomSearchBarController {
        id: searchController
    }

    header: ChannelManagementAppBar {
        title: Strings.channel_participants
        subtitle: screen.screenState.channelName
        onBack: screen.screenState.goBack()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CustomSearchBar {
            objectName: "searchBar"
            Layout.fillWidth: true
            Layout.margins: 8
            visible: screen.screenState.hasParticipants
            label: screen.screenState.searchHint
            controller: searchController
            onSearchChanged: text => screen.screenState.setSearchText(text)
        }
        ListView {
            objectName: "participantList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.screenState.shownCount > 0
            clip: true
            model: screen.screenState.participants

            delegate: ItemDelegate {
                id: row

                required property string name
                required property bool isSelf
                required property bool blocked
                readonly property string subtitle: isSelf ? Strings.this_is_you
                                                          : blocked ? Strings.messages_blocked
                                                                    : Strings.messages_allowed

                width: ListView.view.width
                focusPolicy: Qt.StrongFocus
                Accessible.name: name
                Accessible.description: subtitle

                contentItem: RowLayout {
                    spacing: 16

                    ContactAvatar {
                        contactType: 1
                        activeFocusOnTab: false
                        Accessible.ignored: true
                        name: row.name
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 16
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.subtitle
                            color: !row.isSelf && row.blocked ? Theme.failure : Material.hintTextColor
                        }
                    }
                    CustomPopupMenu {
                        objectName: "participantMenu"
                        visible: !row.isSelf
                        entries: [
                            TextMenuItem {
                                text: row.blocked ? Strings.unblock_sender : Strings.block_sender
                                action: () => row.blocked ? screen.screenState.unblockSender(row.name)
                                                          : screen.screenState.blockSender(row.name)
                            }
                        ]
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.outline
                    opacity: 0.3
                }
            }
        }
        EmptyStateActionWidget {
            objectName: "noResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.screenState.hasParticipants && screen.screenState.shownCount === 0
            iconName: "search"
            title: Strings.no_results
            subtitle: Strings.no_participants_match_your_search
            actionLabel: Strings.clear_search
            action: () => searchController.clear()
        }
        EmptyStateActionWidget {
            objectName: "noParticipants"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !screen.screenState.hasParticipants
            iconName: "group"
            title: Strings.no_participants
            subtitle: Strings.no_one_has_sent_a_message_to_this_channel_yet
        }
    }
}
