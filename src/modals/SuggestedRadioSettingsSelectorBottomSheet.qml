pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The suggested radio settings picker: the stored presets at once, replaced
// by fresh ones from the web service; a search over titles and descriptions;
// pulled down, the list reloads. A tap closes the page with the preset.
Page {
    id: page

    required property SuggestedRadioSettingsSelectorBottomSheetState screenState

    title: Strings.select_radio_settings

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
        // The page takes the width it is given: the wrapped texts inside
        // never widen it.
        implicitWidth: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                objectName: "infoBanner"
                Layout.fillWidth: true
                visible: page.screenState.infoMessage.length > 0
                text: page.screenState.infoMessage
            }
            CustomSearchBar {
                Layout.fillWidth: true
                Layout.margins: 8
                controller: searchController
                onSearchChanged: text => page.screenState.setSearch(text)
            }
            BusyIndicator {
                objectName: "loadingIndicator"
                Layout.alignment: Qt.AlignCenter
                Layout.fillHeight: true
                visible: page.screenState.loading
                running: visible
            }
            ListView {
                id: presetList

                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !page.screenState.loading && page.screenState.count > 0
                clip: true
                model: page.screenState.model
                boundsBehavior: Flickable.DragOverBounds
                // Pulled down past its top and let go: the presets are read again.
                onDragEnded: {
                    if (verticalOvershoot < -64)
                        page.screenState.reload();
                }

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Math.max(0, -presetList.verticalOvershoot - height)
                    width: 32
                    height: 32
                    visible: presetList.verticalOvershoot < -16
                    running: visible
                }

                delegate: ItemDelegate {
                    id: presetRow

                    required property int index
                    required property string title
                    required property string description

                    width: ListView.view.width
                    Accessible.name: title
                    Accessible.description: description
                    onClicked: page.screenState.choose(index)

                    contentItem: ColumnLayout {
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: presetRow.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 16
                        }
                        Label {
                            Layout.fillWidth: true
                            text: presetRow.description
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Material.hintTextColor
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "emptyView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !page.screenState.loading && page.screenState.count === 0
                iconName: page.screenState.search.length > 0 ? "search" : "info"
                title: page.screenState.search.length > 0 ? Strings.no_results : Strings.no_suggested_settings
                subtitle: page.screenState.search.length > 0 ? Strings.nothing_matches_your_search_query
                                                        : Strings.we_dont_have_any_suggestions_available
                actionLabel: page.screenState.search.length > 0 ? Strings.clear_search : Strings.reload
                action: () => {
                    if (page.screenState.search.length > 0)
                        searchController.clear();
                    else
                        page.screenState.reload();
                }
            }
        }
    }
}
