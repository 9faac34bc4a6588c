pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The known-repeaters page: the nodes that match one hop of a path, each
// once; a tap opens the node's screen and the page stays beneath it.
Page {
    id: page

    required property KnownRepeatersBottomSheetState screenState

    title: Strings.known_repeaters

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
                subtitle: (Strings.localeName, Strings.format("for_prefix_x", [page.screenState.prefixText]))
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InfoTextWidget {
            objectName: "infoText"
            Layout.fillWidth: true
            Layout.margins: 8
            text: Strings.known_repeaters_info_banner
        }
        ListView {
            objectName: "pickerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.screenState.count > 0
            clip: true
            model: page.screenState.model

            delegate: ItemDelegate {
                id: nodeRow

                required property int index
                required property string name
                required property string iconName
                required property string shortKey

                width: ListView.view.width
                Accessible.name: name
                Accessible.description: shortKey
                onClicked: page.screenState.choose(index)

                contentItem: RowLayout {
                    spacing: 16

                    GradientAvatar {
                        radius: 20
                        backgroundColor: Theme.neutral
                        name: nodeRow.name
                        content: Icon {
                            name: nodeRow.iconName
                            color: "white"
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: nodeRow.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 16
                        }
                        Label {
                            text: nodeRow.shortKey
                            color: Material.hintTextColor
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
            iconName: "sensors"
            title: Strings.no_repeaters
            subtitle: Strings.theres_no_known_repeaters_for_this_hop
        }
    }
}
