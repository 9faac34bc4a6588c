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

    required property NewChatSelectorBottomSheetState screenState

    title: Strings.new_chat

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
                onClicked: page.screenState.goBack()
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
                onSearchChanged: text => page.screenState.setSearch(text)
            }
            Flickable {
                objectName: "chips"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                visible: page.screenState.chips.length > 0
                implicitHeight: chipRow.implicitHeight
                contentWidth: chipRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: chipRow

                    spacing: 4

                    Repeater {
                        model: page.screenState.chips

                        FilterPill {
                            required property var modelData

                            label: modelData.label
                            selected: modelData.selected
                            onTapped: page.screenState.setFilter(modelData.filter)
                        }
                    }
                }
            }
            ListView {
                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.screenState.count > 0
                clip: true
                model: page.screenState.model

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
                    onClicked: page.screenState.choose(index)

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
                visible: page.screenState.count === 0
                iconName: page.screenState.search.length > 0 ? "search" : "person"
                title: page.screenState.search.length > 0 ? Strings.no_results : Strings.no_contacts
                subtitle: page.screenState.search.length > 0 ? Strings.nothing_matches_your_search_query
                                                        : Strings.you_dont_have_any_contacts
                actionLabel: page.screenState.search.length > 0 ? Strings.clear_search : ""
                action: () => searchController.clear()
            }
        }
    }
}
