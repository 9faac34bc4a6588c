pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The repeater commands with their descriptions, searched; a tap closes the
// screen with the command.
Page {
    id: screen

    title: Strings.help

    required property RepeaterCommandHelpScreenState screenState

    CustomSearchBarController {
        id: searchController
    }

    header: RemoteAppBar {
        title: Strings.help
        subtitle: Strings.repeater_commands
        onBack: screen.screenState.goBack()
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.some_commands_require_latest_firmware
            }
            CustomSearchBar {
                objectName: "helpSearchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                label: Strings.search
                controller: searchController
                onSearchChanged: text => screen.screenState.searchText = text
            }
            ListView {
                objectName: "helpList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.form === "list"
                clip: true
                model: screen.screenState.commands

                delegate: ItemDelegate {
                    id: entry

                    required property int index
                    required property var modelData

                    width: ListView.view.width
                    text: modelData.command
                    Accessible.name: modelData.command
                    Accessible.description: modelData.description
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.choose(index)

                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: entry.modelData.command
                                textFormat: Text.PlainText
                                font.bold: true
                            }
                            Label {
                                Layout.fillWidth: true
                                text: entry.modelData.description
                                textFormat: Text.PlainText
                                color: Material.hintTextColor
                                wrapMode: Text.Wrap
                            }
                        }
                        Icon {
                            name: "chevron_right"
                            color: Material.hintTextColor
                        }
                    }
                }
            }
            EmptyStateActionWidget {
                objectName: "helpEmptyState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.form !== "list"
                iconName: screen.screenState.form === "noResults" ? "search" : "help_outline"
                title: screen.screenState.form === "noResults" ? Strings.no_results : Strings.no_commands
                subtitle: screen.screenState.form === "noResults" ? Strings.nothing_matches_your_search_query
                                                          : Strings.this_help_section_is_empty
                actionLabel: screen.screenState.form === "noResults" ? Strings.clear_search : ""
                action: screen.screenState.form === "noResults" ? () => searchController.clear() : null
            }
        }
    }
}
