pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The "Message Actions" sheet of a message, filling the window like a page:
// a close button, the message in details mode (`messageCopy`, the bubble of
// its conversation), and one card per action. Choosing one closes the sheet
// with it; the bubble acts then.
Page {
    id: sheet

    required property MessageActionsSheetState screenState
    // The message's bubble in details mode, shown under the close button:
    // the sheet's own children.
    default property alias messageCopy: copySlot.data

    implicitWidth: 360
    implicitHeight: 640
    title: Strings.message_actions

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                objectName: "closeButton"
                text: Strings.dismiss
                Accessible.name: text
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                onClicked: sheet.screenState.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: Strings.message_actions
                font.pixelSize: 20
                elide: Text.ElideRight
            }
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 8

            ColumnLayout {
                id: copySlot

                Layout.fillWidth: true
                Layout.topMargin: 8
            }

            Repeater {
                model: sheet.screenState.actions

                delegate: BottomSheetActionCard {
                    required property var modelData

                    objectName: "action_" + modelData.action
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    iconName: modelData.icon
                    title: modelData.title
                    onTapped: sheet.screenState.choose(modelData.action)
                }
            }
        }
    }
}
