pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The regions one repeater reported, whether it floods each, and adding one
// as a local region key.
Page {
    id: screen

    required property RepeaterRegionsScreenState screenState

    title: Strings.discover_regions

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
                title: Strings.discover_regions
                subtitle: screen.screenState.name
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ListView {
            objectName: "regionList"
            anchors.fill: parent
            clip: true
            model: screen.screenState.regions
            Accessible.role: Accessible.List
            Accessible.name: Strings.discover_regions

            delegate: ItemDelegate {
                id: regionRow

                required property int index
                required property string name
                required property string subtitle
                required property bool floodAllowed
                required property bool unscoped
                required property bool added

                objectName: "regionRow"
                width: ListView.view.width
                Accessible.name: name
                Accessible.description: subtitle

                contentItem: RowLayout {
                    spacing: 16

                    Icon {
                        name: regionRow.floodAllowed ? "check_circle" : "cancel"
                        color: regionRow.floodAllowed ? Theme.success : Theme.failure
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: regionRow.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: regionRow.subtitle
                            color: Material.hintTextColor
                            font.pixelSize: 12
                        }
                    }
                    ToolButton {
                        objectName: "addedMark"
                        visible: !regionRow.unscoped && regionRow.added
                        text: Strings.you_have_already_added_this_region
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
                        visible: !regionRow.unscoped && !regionRow.added
                        label: Strings.add
                        onClicked: screen.screenState.add(regionRow.index)
                    }
                }
            }
        }
    }
}
