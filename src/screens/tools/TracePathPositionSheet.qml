import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The sheet of a point long-pressed on the trace map, filling the window like
// a page: a close button, "Position" over the point, and its two cards.
Page {
    id: sheet

    required property TracePathPositionSheetState screenState

    title: Strings.position

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                objectName: "closeButton"
                text: Strings.dismiss
                Accessible.name: text
                Accessible.onPressAction: sheet.screenState.goBack()
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                onClicked: sheet.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.position
                subtitle: sheet.screenState.positionText
                titleSize: 20
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 8

        BottomSheetActionCard {
            objectName: "copyCard"
            Layout.fillWidth: true
            iconName: "content_copy"
            title: Strings.copy
            onTapped: sheet.screenState.choose(TracePathPositionSheetState.Copy)
        }
        BottomSheetActionCard {
            objectName: "setAsMyPositionCard"
            Layout.fillWidth: true
            iconName: "push_pin"
            title: Strings.set_as_my_position
            onTapped: sheet.screenState.choose(TracePathPositionSheetState.SetAsMyPosition)
        }
    }
}
