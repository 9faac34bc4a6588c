pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The contact picker page: a search bar with the type filters over the
// contacts; a tap closes the page with the contact, or with multi-select
// toggles it and the check button closes the page with the selection.
Page {
    id: page

    required property ContactSelectorBottomSheetState screenState

    title: screenState.title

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
            ToolButton {
                objectName: "confirmButton"
                visible: page.screenState.multiSelect
                text: page.title
                Accessible.name: text
                contentItem: Icon {
                    name: "check"
                    color: "white"
                }
                onClicked: page.screenState.confirm()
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
                filterMenu: FilterPopupMenu {
                    objectName: "typeFilter"
                    plainEntries: page.screenState.filters
                    onChosen: entry => page.screenState.toggleType(entry.type)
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
                    id: contactRow

                    required property int index
                    required property string name
                    required property int type
                    required property string shortKey
                    required property bool selected

                    width: ListView.view.width
                    Accessible.name: name
                    Accessible.description: shortKey
                    onClicked: page.screenState.choose(index)

                    contentItem: RowLayout {
                        spacing: 16

                        GradientAvatar {
                            contactType: contactRow.type
                            name: contactRow.name
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: contactRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 16
                            }
                            Label {
                                text: contactRow.shortKey
                                color: Material.hintTextColor
                            }
                        }
                        CheckBox {
                            visible: page.screenState.multiSelect
                            checkable: false
                            checked: contactRow.selected
                            Accessible.name: contactRow.name
                            onClicked: page.screenState.choose(contactRow.index)
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "emptyView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.screenState.count === 0
                iconName: page.screenState.search.length > 0 ? "search" : "sensors"
                title: page.screenState.search.length > 0 ? Strings.no_results : page.screenState.emptyTitle
                subtitle: page.screenState.search.length > 0 ? Strings.nothing_matches_your_search_query
                                                        : page.screenState.emptySubtitle
                actionLabel: page.screenState.search.length > 0 ? Strings.clear_search : ""
                action: () => searchController.clear()
            }
        }
    }
}
