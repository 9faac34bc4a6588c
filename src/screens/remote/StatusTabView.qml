pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A status tab: a spinner, the request or unavailable form, or the rows under
// a pull to refresh with the floating refresh button.
Item {
    id: tab

    required property StatusTabState tabState

    BusyIndicator {
        objectName: "statusSpinner"
        anchors.centerIn: parent
        visible: tab.tabState.form === "spinner"
        running: visible
    }

    EmptyStateActionWidget {
        objectName: "statusEmptyState"
        anchors.fill: parent
        visible: tab.tabState.form === "request" || tab.tabState.form === "unavailable"
        iconName: tab.tabState.form === "unavailable" ? "error" : "info"
        iconBackgroundColor: tab.tabState.form === "unavailable" ? Theme.failure : Theme.grey600
        title: tab.tabState.emptyTitle
        subtitle: tab.tabState.emptyText
        actionLabel: tab.tabState.emptyButtonText
        action: () => tab.tabState.load()
    }

    PullToRefreshList {
        id: rowList

        objectName: "statusRows"
        anchors.fill: parent
        visible: tab.tabState.form === "rows"
        model: tab.tabState.rows
        onRefresh: tab.tabState.load()

        delegate: ItemDelegate {
            id: row

            required property var modelData

            width: ListView.view.width
            Accessible.name: modelData.title + ": " + modelData.value

            contentItem: RowLayout {
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        text: row.modelData.title
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.value
                        textFormat: Text.PlainText
                        color: Material.hintTextColor
                        wrapMode: Text.Wrap
                    }
                }
                ToolButton {
                    visible: row.modelData.clockHelp
                    text: Strings.repeater_clock
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "help_outline"
                        color: Material.foreground
                    }
                    onClicked: tab.tabState.showClockHelp()
                }
            }
        }
    }

    RoundButton {
        objectName: "refreshStatusButton"
        visible: tab.tabState.form === "rows"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        text: Strings.request_status
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Material.background: Theme.floatingButton
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                visible: !tab.tabState.loading
                name: "refresh"
                color: Theme.onFloatingButton
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: tab.tabState.loading
                running: visible
                width: 24
                height: 24
                Material.accent: Theme.onFloatingButton
            }
        }
        onClicked: tab.tabState.load()
    }
}
