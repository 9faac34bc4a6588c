pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The debug log as it grows: one monospace line per row, never wrapped,
// scrolling both ways; clear, copy and save in the app bar.
Page {
    id: screen

    required property DebugLogsScreenState screenState

    title: Strings.debug_logs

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
                title: Strings.debug_logs
            }
            ToolButton {
                objectName: "clearButton"
                text: Strings.delete
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "delete"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.clearLogs()
            }
            CustomPopupMenu {
                objectName: "menuButton"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "content_copy"
                        text: Strings.copy_log
                        action: () => screen.screenState.copyLog()
                    },
                    TextMenuItem {
                        iconName: "download"
                        text: Strings.save_log
                        action: () => screen.screenState.saveLogs()
                    }
                ]
            }
        }
    }

    EmptyStateActionWidget {
        objectName: "emptyState"
        anchors.fill: parent
        visible: screen.screenState.empty
        iconName: "bug_report"
        title: Strings.no_debug_logs
        subtitle: Strings.no_debug_logs_info
    }

    ListView {
        id: list

        objectName: "logList"
        anchors.fill: parent
        anchors.margins: 4
        visible: !screen.screenState.empty
        clip: true
        model: screen.screenState.lines
        contentWidth: Math.max(width, screen.screenState.contentWidth)
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: Strings.debug_logs

        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        delegate: Text {
            required property string line

            width: list.contentWidth
            text: line
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            font: screen.screenState.lineFont
            color: Material.foreground
            Accessible.role: Accessible.StaticText
            Accessible.name: line
        }
    }
}
