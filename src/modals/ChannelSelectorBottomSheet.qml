pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The channel picker page: a search bar over the stored channels; a tap
// closes the page with the channel.
Page {
    id: page

    required property ChannelSelectorBottomSheetState screenState

    title: Strings.select_channel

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
            ListView {
                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.screenState.count > 0
                clip: true
                model: page.screenState.model

                delegate: ItemDelegate {
                    id: channelRow

                    required property int index
                    required property string name
                    required property string iconName
                    required property string typeLabel
                    required property string region

                    width: ListView.view.width
                    Accessible.name: name
                    Accessible.description: typeLabel
                    onClicked: page.screenState.choose(index)

                    contentItem: RowLayout {
                        spacing: 16

                        GradientAvatar {
                            radius: 20
                            backgroundColor: Theme.neutral
                            name: channelRow.name
                            content: Icon {
                                name: channelRow.iconName
                                color: "white"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: channelRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 16
                            }
                            Label {
                                text: channelRow.typeLabel
                                color: Material.hintTextColor
                            }
                            RowLayout {
                                visible: channelRow.region.length > 0
                                spacing: 4

                                Icon {
                                    name: "subdirectory_arrow_right"
                                    size: 14
                                    color: Material.hintTextColor
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: Strings.region + ": " + channelRow.region
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 14
                                    color: Material.hintTextColor
                                }
                            }
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "emptyView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.screenState.count === 0
                iconName: page.screenState.search.length > 0 ? "search" : "tag"
                title: page.screenState.search.length > 0 ? Strings.no_results : Strings.no_channels
                subtitle: page.screenState.search.length > 0 ? Strings.nothing_matches_your_search_query
                                                        : Strings.no_channels_info
                actionLabel: page.screenState.search.length > 0 ? Strings.clear_search : ""
                action: () => searchController.clear()
            }
        }
    }
}
