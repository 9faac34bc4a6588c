import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The menus, filter pills and search bar in the states their tests look at.
ApplicationWindow {
    id: window

    property var calls: []
    property string chosenSort: "name"
    property bool usersShown: true
    property string lastSearch: "-"
    property int searchReports: 0
    property int clearCount: 0

    function record(call) {
        calls = calls.concat([call]);
    }

    // Rows, set by the test.
    property var repeater
    property var user
    property var quietChannel
    property var mutedChannel

    width: 1180
    height: 600
    visible: true

    CustomSearchBarController {
        id: unusedController

        objectName: "unusedController"
    }
    CustomSearchBarController {
        id: searchController

        objectName: "searchController"
    }
    CustomSearchBarController {
        id: alwaysController
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: 700
        spacing: 8

        RowLayout {
            spacing: 8

            FilterPill { objectName: "pill0"; label: "All"; count: 0; selected: true }
            FilterPill { objectName: "pill99"; label: "DMs"; count: 99 }
            FilterPill { objectName: "pill100"; label: "Channels"; count: 100; selected: true }
            FilterPill { objectName: "pill1000"; label: "Rooms"; count: 1000 }
            FilterPill {
                objectName: "favouritesPill"
                label: Strings.favourites
                iconName: "star"
                count: 3
                onTapped: window.record("pill")
            }
        }
        RowLayout {
            spacing: 8

            CustomPopupMenu {
                objectName: "popupMenu"
                entries: [
                    TextMenuItem {
                        iconName: "share"
                        text: "Share"
                        action: () => window.record("share")
                        longPressAction: () => window.record("share held")
                    },
                    TextMenuItem {
                        iconName: "notifications"
                        text: "Notifications"
                        subtitle: "Mentions Only"
                        action: () => window.record("notifications")
                    },
                    DividerMenuItem {},
                    TextMenuItem {
                        iconName: "delete"
                        text: "Remove Channel and Its Message History"
                        action: () => window.record("remove")
                    }
                ]
            }
            FilterPopupMenu {
                objectName: "filterMenu"
                active: window.chosenSort !== "name"
                entries: [
                    FilterPopupMenuLabelItem { text: "Sort by" },
                    FilterPopupMenuRadioItem {
                        label: "Name"
                        value: "name"
                        groupValue: window.chosenSort
                        action: () => window.chosenSort = "name"
                    },
                    FilterPopupMenuRadioItem {
                        label: "Last heard"
                        value: "heard"
                        groupValue: window.chosenSort
                        action: () => window.chosenSort = "heard"
                    },
                    FilterPopupMenuCheckboxItem {
                        label: "Users"
                        checked: window.usersShown
                        action: () => window.usersShown = !window.usersShown
                    },
                    FilterPopupMenuCheckboxItem { label: "Round"; checked: true; round: true }
                ]
            }
        }
        CustomSearchBar {
            objectName: "searchBar"
            Layout.fillWidth: true
            controller: searchController
            filterMenu: FilterPopupMenu {
                objectName: "barFilterMenu"
                entries: [
                    FilterPopupMenuCheckboxItem { label: "Repeaters"; checked: true }
                ]
            }
            onSearchChanged: text => {
                window.lastSearch = text;
                window.searchReports++;
            }
            onCleared: window.clearCount++
        }
        CustomSearchBar {
            objectName: "alwaysClearBar"
            Layout.fillWidth: true
            label: "Find a channel"
            controller: alwaysController
            alwaysShowClear: true
            onSearchChanged: text => {
                window.lastSearch = text;
                window.searchReports++;
            }
            onCleared: window.clearCount++
        }
        Item {
            Layout.fillHeight: true
        }
    }

    ColumnLayout {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 450
        spacing: 0

        ChatListItem {
            objectName: "unreadChat"
            Layout.fillWidth: true
            avatar: GradientAvatar { contactType: 1; name: "Alice" }
            title: "Alice"
            preview: "Hello\r\nthere"
            sentBySelf: true
            time: Date.now()
            unreadCount: 250
            tapAction: () => window.record("chat tap")
            longPressAction: () => window.record("chat held")
        }
        ChatListItem {
            objectName: "noPreviewChat"
            Layout.fillWidth: true
            avatar: GradientAvatar { contactType: 1; name: "Bob" }
            title: "Bob"
            preview: "Not shown"
            time: Date.now() - 86400000
            unreadCount: 5
            badgeColour: Theme.grey600
            showPreviews: false
        }
        ChatListItem {
            objectName: "selectedChat"
            Layout.fillWidth: true
            avatar: GradientAvatar { contactType: 0; name: "a1b2c3" }
            title: "a1b2c3"
            italicTitle: true
            preview: "See you"
            time: Date.now() - 3600000
            selectionMode: true
            selected: true
            tapAction: () => window.record("selection")
        }
        ContactListItem {
            objectName: "repeaterRow"
            Layout.fillWidth: true
            contact: window.repeater
            unreadCount: 3
            showShortKey: true
            trailing: CustomPopupMenu {
                entries: [TextMenuItem { text: "Ping"; action: () => window.record("ping") }]
            }
        }
        ContactListItem {
            objectName: "userRow"
            Layout.fillWidth: true
            contact: window.user
            unreadCount: 3
            selected: true
            tapAction: () => window.record("user tap")
            longPressAction: () => window.record("user held")
        }
        ChannelListItem {
            objectName: "quietChannelRow"
            Layout.fillWidth: true
            channel: window.quietChannel
            tapAction: () => window.record("channel tap")
        }
        ChannelListItem {
            objectName: "mutedChannelRow"
            Layout.fillWidth: true
            channel: window.mutedChannel
            unreadCount: 4
        }
    }
}
