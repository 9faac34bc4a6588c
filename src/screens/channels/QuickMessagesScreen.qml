pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The user's quick messages: drag a row to reorder, star a favourite, edit or
// delete; a tap picks the quick message and closes the screen with it.
Page {
    id: screen

    required property QuickMessagesScreenState screenState

    title: Strings.quick_messages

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
                onClicked: screen.screenState.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: Strings.quick_messages
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "addButton"
                text: Strings.add_quick_message
                Accessible.name: Strings.add_quick_message
                contentItem: Icon {
                    name: "add"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.add()
            }
            ToolButton {
                text: Strings.delete_all
                Accessible.name: Strings.delete_all
                contentItem: Icon {
                    name: "more_vert"
                    color: Theme.onAppBar
                }
                onClicked: listMenu.open()

                RoundedMenu {
                    id: listMenu

                    MenuItem {
                        text: Strings.delete_all
                        onTriggered: screen.screenState.removeAll()
                    }
                }
            }
        }
    }

    ListView {
        id: list

        objectName: "quickMessageList"
        anchors.fill: parent
        visible: !screen.screenState.empty
        clip: true
        model: screen.screenState.quickMessages
        Accessible.role: Accessible.List
        Accessible.name: Strings.quick_messages

        delegate: ItemDelegate {
            id: row

            required property int index
            required property var model

            width: ListView.view.width
            text: model.text
            Accessible.name: model.text
            onClicked: screen.screenState.pick(index)

            // The whole row is its drag source.
            DragHandler {
                id: drag

                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (active)
                        return;
                    const to = list.indexAt(10, row.y + row.height / 2 + drag.translation.y + list.contentY);
                    screen.screenState.move(row.index, to < 0 ? list.count - 1 : to);
                }
            }
            RoundedMenu {
                id: rowMenu

                x: row.width - width
                MenuItem {
                    text: Strings.edit
                    onTriggered: screen.screenState.edit(row.index)
                }
                MenuItem {
                    text: Strings.delete
                    onTriggered: screen.screenState.remove(row.index)
                }
            }
            transform: Translate {
                y: drag.active ? drag.translation.y : 0
            }

            contentItem: RowLayout {
                spacing: 8

                Icon {
                    name: "drag_handle"
                    color: Theme.onBackground
                }
                Label {
                    Layout.fillWidth: true
                    text: row.model.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                ToolButton {
                    text: Strings.favourite
                    Accessible.name: Strings.favourite
                    contentItem: Icon {
                        name: row.model.isFavourite ? "star" : "star_border"
                        color: row.model.isFavourite ? Theme.favourite : Theme.onBackground
                    }
                    onClicked: screen.screenState.toggleFavourite(row.index)
                }
                ToolButton {
                    text: Strings.edit
                    Accessible.name: Strings.edit
                    contentItem: Icon {
                        name: "more_vert"
                        color: Theme.onBackground
                    }
                    onClicked: rowMenu.open()
                }
            }
        }
    }

    EmptyStateActionWidget {
        anchors.fill: parent
        visible: screen.screenState.empty
        iconName: "quickreply"
        title: Strings.no_quick_messages
        subtitle: Strings.no_quick_messages_info
    }
}
