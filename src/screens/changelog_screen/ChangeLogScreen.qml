import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The change log as Markdown, read-only.
Page {
    id: screen

    required property ChangeLogScreenState screenState

    title: Strings.change_log

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.change_log
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Flickable {
            id: flickable

            anchors.fill: parent
            anchors.margins: 12
            contentWidth: width
            contentHeight: changeLog.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            TextEdit {
                id: changeLog

                objectName: "changeLogText"
                width: flickable.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.Wrap
                color: Material.foreground
                Accessible.role: Accessible.StaticText
                Accessible.name: Strings.change_log
                Component.onCompleted: screen.screenState.showIn(changeLog.textDocument)
            }
        }
    }
}
