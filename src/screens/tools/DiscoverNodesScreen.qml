pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The nodes in direct range that answered the latest discover request, with
// the signal both ways and what can be done with each.
Page {
    id: screen

    required property DiscoverNodesScreenState screenState

    title: Strings.discover_nodes

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.discover_nodes
            }
            ToolButton {
                objectName: "clearButton"
                visible: screen.screenState.nodeCount > 0
                text: Strings.clear_results
                Accessible.name: text
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.clear()
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                objectName: "discoveredBanner"
                Layout.fillWidth: true
                visible: screen.screenState.discovering || screen.screenState.nodeCount > 0
                text: screen.screenState.bannerText
                loading: screen.screenState.discovering
            }
            EmptyStateActionWidget {
                objectName: "updateRequired"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !screen.screenState.supported
                iconName: "system_update"
                title: Strings.firmware_update_required
                subtitle: (Strings.localeName, Strings.format("please_update_to_x_companion_firmware_to_access_this_feature", ["v1.10.0+"]))
            }
            EmptyStateActionWidget {
                objectName: "discoveringState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.supported && screen.screenState.nodeCount === 0 && screen.screenState.discovering
                iconName: "radar"
                title: screen.screenState.discoveringTitle
                subtitle: screen.screenState.discoveringText
            }
            ColumnLayout {
                objectName: "idleState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.supported && screen.screenState.nodeCount === 0 && !screen.screenState.discovering
                spacing: 8

                EmptyStateActionWidget {
                    Layout.fillWidth: true
                    iconName: "radar"
                    title: Strings.no_nodes_discovered
                    subtitle: Strings.press_a_button_to_send_a_discover_request_to_the_mesh
                }
                Button {
                    objectName: "discoverRepeatersButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: Strings.discover_repeaters
                    icon.name: "cell_tower"
                    highlighted: true
                    Material.accent: Theme.appBar
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.discover(2)
                }
                Button {
                    objectName: "discoverSensorsButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: Strings.discover_sensors
                    icon.name: "memory"
                    highlighted: true
                    Material.accent: Theme.appBar
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.discover(4)
                }
                Item {
                    Layout.fillHeight: true
                }
            }
            ListView {
                objectName: "nodeList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.supported && screen.screenState.nodeCount > 0
                clip: true
                model: screen.screenState.nodes
                Accessible.role: Accessible.List
                Accessible.name: Strings.discover_nodes

                delegate: ItemDelegate {
                    id: nodeRow

                    required property int index
                    required property int type
                    required property string title
                    required property string keyText
                    required property real remoteSnr
                    required property string remoteSnrText
                    required property real localSnr
                    required property string localSnrText
                    required property bool added
                    required property bool adding
                    required property bool requesting
                    required property bool isRepeater

                    objectName: "nodeRow"
                    width: ListView.view.width
                    Accessible.name: title
                    Accessible.description: keyText
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.openNode(index)

                    contentItem: RowLayout {
                        spacing: 12

                        ContactAvatar {
                            contactType: nodeRow.type
                            name: Strings.repeater
                            radius: 20
                            initialsFontSize: 14
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: nodeRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Label {
                                text: nodeRow.keyText
                                color: Material.hintTextColor
                                font.pixelSize: 12
                            }
                            RowLayout {
                                spacing: 4

                                SnrSignalBar {
                                    snr: nodeRow.remoteSnr
                                    showLabel: false
                                }
                                Label {
                                    text: nodeRow.remoteSnrText + " • "
                                    font.pixelSize: 12
                                }
                                SnrSignalBar {
                                    snr: nodeRow.localSnr
                                    showLabel: false
                                }
                                Label {
                                    text: nodeRow.localSnrText
                                    font.pixelSize: 12
                                }
                            }
                        }
                        ToolButton {
                            objectName: "addedMark"
                            visible: nodeRow.added
                            text: Strings.this_node_is_already_in_your_contacts
                            Accessible.name: text
                            contentItem: Icon {
                                name: "check"
                                color: Theme.success
                            }
                            Accessible.onPressAction: clicked()
                            onClicked: screen.screenState.showAlreadyAdded()
                        }
                        ProgressOutlinedTextButtonWidget {
                            objectName: "addButton"
                            visible: !nodeRow.added
                            label: Strings.add
                            busy: nodeRow.adding
                            onClicked: screen.screenState.add(nodeRow.index)
                        }
                        BusyIndicator {
                            visible: nodeRow.requesting
                            running: visible
                            implicitWidth: 24
                            implicitHeight: 24
                        }
                        CustomPopupMenu {
                            objectName: "nodeMenu"
                            visible: !nodeRow.requesting
                            entries: [
                                TextMenuItem {
                                    shown: nodeRow.isRepeater
                                    iconName: "person"
                                    text: Strings.owner_info
                                    action: () => screen.screenState.showOwnerInfo(nodeRow.index)
                                },
                                TextMenuItem {
                                    shown: nodeRow.isRepeater
                                    iconName: "sync"
                                    text: Strings.request_name
                                    action: () => screen.screenState.requestName(nodeRow.index)
                                },
                                TextMenuItem {
                                    shown: nodeRow.isRepeater
                                    iconName: "subdirectory_arrow_right"
                                    text: Strings.discover_regions
                                    action: () => screen.screenState.discoverRegions(nodeRow.index)
                                },
                                TextMenuItem {
                                    iconName: "content_copy"
                                    text: Strings.copy_public_key
                                    action: () => screen.screenState.copyPublicKey(nodeRow.index)
                                }
                            ]
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "refreshButton"
        visible: !screen.screenState.discovering && screen.screenState.nodeCount > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        text: Strings.reload
        Accessible.name: text
        Material.background: Theme.floatingButton
        contentItem: Icon {
            name: "refresh"
            color: Theme.onFloatingButton
        }
        Accessible.onPressAction: clicked()
        onClicked: screen.screenState.refresh()
    }
}
