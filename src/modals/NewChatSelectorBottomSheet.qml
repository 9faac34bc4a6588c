pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The new chat page: filter chips and a search over chat users, room servers
// and channels; a tap closes the page and opens the conversation.
Page {
    id: page

    title: Strings.new_chat

    NewChatSelectorBottomSheetState {
        id: pickerState
    }

    CustomSearchBarController {
        id: searchController
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar
        Material.elevation: 0

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "closeButton"
                text: Strings.dismiss
                Accessible.name: text
                contentItem: Icon {
                    name: "close"
                    color: "white"
                }
                onClicked: pickerState.close()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: page.title
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            CustomSearchBar {
                Layout.fillWidth: true
                Layout.margins: 8
                controller: searchController
                autofocus: true
                onSearchChanged: text => pickerState.setSearch(text)
            }
            Flickable {
                objectName: "chips"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                visible: pickerState.chips.length > 0
                implicitHeight: chipRow.implicitHeight
                contentWidth: chipRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: chipRow

                    spacing: 4

                    Repeater {
                        model: pickerState.chips

                        FilterPill {
                            required property var modelData

                            label: modelData.label
                            selected: modelData.selected
                            onTapped: pickerState.setFilter(modelData.filter)
                        }
                    }
                }
            }
            ListView {
                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: pickerState.count > 0
                clip: true
                model: pickerState.model

                delegate: ItemDelegate {
                    id: chatRow

                    required property int index
                    required property string name
                    required property int type
                    required property bool isChannel
                    required property string iconName
                    required property string subtitle

                    width: ListView.view.width
                    Accessible.name: name
                    Accessible.description: subtitle
                    onClicked: pickerState.choose(index)

                    contentItem: RowLayout {
                        spacing: 16

                        GradientAvatar {
                            visible: !chatRow.isChannel
                            contactType: chatRow.type
                            name: chatRow.name
                        }
                        GradientAvatar {
                            visible: chatRow.isChannel
                            backgroundColor: Theme.neutral
                            name: chatRow.name
                            content: Icon {
                                name: chatRow.iconName
                                color: "white"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: chatRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 16
                            }
                            Label {
                                text: chatRow.subtitle
                                color: Material.hintTextColor
                            }
                        }
                        Icon {
                            name: "chevron_right"
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "emptyView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: pickerState.count === 0
                iconName: pickerState.search.length > 0 ? "search" : "person"
                title: pickerState.search.length > 0 ? Strings.no_results : Strings.no_contacts
                subtitle: pickerState.search.length > 0 ? Strings.nothing_matches_your_search_query
                                                        : Strings.you_dont_have_any_contacts
                actionLabel: pickerState.search.length > 0 ? Strings.clear_search : ""
                action: () => searchController.clear()
            }
        }
    }

    Component.onCompleted: pickerState.open()
}
