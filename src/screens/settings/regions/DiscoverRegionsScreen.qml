pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The regions the repeaters in direct range serve, gathered by one request;
// each can be kept as a region.
Page {
    id: screen

    required property DiscoverRegionsScreenState screenState

    title: Strings.discover_regions

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.discover_regions
            }
            ToolButton {
                objectName: "clearButton"
                visible: screen.screenState.count > 0
                text: Strings.clear_results
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.clear()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoBannerWidget {
            objectName: "countBanner"
            Layout.fillWidth: true
            visible: screen.screenState.discovering || screen.screenState.count > 0
            loading: screen.screenState.discovering
            text: screen.screenState.countText
        }
        EmptyStateActionWidget {
            objectName: "updateRequired"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !screen.screenState.supported
            iconName: "system_update"
            title: Strings.firmware_update_required
            subtitle: screen.screenState.updateText
        }
        ListView {
            objectName: "nameList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.screenState.supported && screen.screenState.count > 0
            clip: true
            model: screen.screenState.names

            delegate: ItemDelegate {
                id: row

                required property int index
                required property string name
                required property bool added

                width: ListView.view.width
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true

                contentItem: RowLayout {
                    spacing: 16

                    Label {
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 16
                    }
                    ToolButton {
                        objectName: "addedButton"
                        visible: row.added
                        text: Strings.you_have_already_added_this_region
                        Accessible.name: row.name + ": " + text
                        Accessible.onPressAction: clicked()
                        contentItem: Icon {
                            name: "check"
                            color: Theme.success
                        }
                        onClicked: screen.screenState.add(row.index)
                    }
                    ProgressOutlinedTextButtonWidget {
                        objectName: "addButton"
                        visible: !row.added
                        label: Strings.add
                        Accessible.name: row.name + ": " + label
                        onClicked: screen.screenState.add(row.index)
                    }
                }
            }
        }
        EmptyStateActionWidget {
            objectName: "discoveringState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.screenState.supported && screen.screenState.count === 0 && screen.screenState.discovering
            iconName: "radar"
            title: Strings.discovering_regions
            subtitle: screen.screenState.discoveringText
        }
        EmptyStateActionWidget {
            objectName: "idleState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.screenState.supported && screen.screenState.count === 0 && !screen.screenState.discovering
            iconName: "radar"
            title: Strings.no_regions_discovered
            subtitle: Strings.press_button_to_request_region_list_from_zero_hop_repeaters
            actionLabel: Strings.discover_regions
            action: () => screen.screenState.discover()
        }
    }

    RoundButton {
        objectName: "refreshButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: !screen.screenState.discovering && screen.screenState.count > 0
        text: Strings.discover_regions
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Material.background: Theme.floatingButton
        contentItem: Icon {
            name: "refresh"
            color: Theme.onFloatingButton
        }
        onClicked: screen.screenState.discover()
    }
}
