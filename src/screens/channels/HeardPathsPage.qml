pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The page both heard screens show: the title, the "Use Discover List"
// menu, the banner over a non-empty list, the entries and the empty state.
Page {
    id: page

    required property HeardPathsScreenState pathsState
    property string bannerText: ""
    property string emptyIcon: ""
    property string emptyTitle: ""
    property string emptySubtitle: ""
    // The sender of a received message (heard via), for its direct entries.
    property string senderName: ""

    title: pathsState.title

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: page.pathsState.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: page.pathsState.title
                elide: Text.ElideRight
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "menuButton"
                text: Strings.use_discover_list
                Accessible.name: Strings.use_discover_list
                contentItem: Icon {
                    name: "more_vert"
                    color: Theme.onAppBar
                }
                onClicked: menu.open()

                RoundedMenu {
                    id: menu

                    MenuItem {
                        objectName: "useDiscoverList"
                        text: Strings.use_discover_list
                        checkable: true
                        checked: page.pathsState.useDiscoverList
                        onTriggered: page.pathsState.toggleDiscoverList()
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            Layout.fillWidth: true
            visible: !page.pathsState.empty
            text: page.bannerText
        }

        ListView {
            objectName: "entryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.pathsState.empty
            clip: true
            model: page.pathsState.entries
            Accessible.role: Accessible.List
            Accessible.name: page.pathsState.title

            delegate: ItemDelegate {
                id: entry

                required property int index
                required property string avatarText
                required property string title
                required property string knownRepeatersText
                required property bool manyRepeaters
                required property string hopsText
                required property bool heardDirect
                required property real snr

                width: ListView.view.width
                text: title
                Accessible.name: title
                onClicked: page.pathsState.openPath(index)

                contentItem: RowLayout {
                    spacing: 12

                    Item {
                        implicitWidth: 36
                        implicitHeight: 36

                        ContactAvatar {
                            anchors.centerIn: parent
                            visible: entry.heardDirect
                            contactType: 1
                            name: page.senderName
                            radius: 18
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: !entry.heardDirect
                            radius: 18
                            color: Theme.primary

                            Label {
                                anchors.centerIn: parent
                                text: entry.avatarText
                                color: "white"
                                font.bold: true
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: entry.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 16
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.knownRepeatersText
                            color: entry.manyRepeaters ? Theme.failure : Theme.onBackground
                            opacity: entry.manyRepeaters ? 1 : 0.7
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: entry.hopsText !== ""
                            text: entry.hopsText
                            opacity: 0.7
                        }
                    }
                    SnrSignalBar {
                        snr: entry.snr
                    }
                }
            }
        }

        EmptyStateActionWidget {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.pathsState.empty
            iconName: page.emptyIcon
            title: page.emptyTitle
            subtitle: page.emptySubtitle
        }
    }
}
