pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The share sheet of a contact or a discovered contact, filling the window
// like a page: its title and the contact's name, a close button, and one row
// per share action.
Page {
    id: sheet

    required property ContactShareSheetState screenState

    title: sheet.screenState.title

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
            AppBarTitle {
                Layout.fillWidth: true
                title: sheet.screenState.title
                subtitle: sheet.screenState.subtitle
                titleSize: 20
            }
        }
    }

    ListView {
        objectName: "shareRows"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        model: sheet.screenState.rows

        delegate: SettingsListItem {
            required property var modelData

            width: ListView.view.width
            iconName: modelData.icon
            title: modelData.title
            subtitle: modelData.subtitle
            onTapped: sheet.screenState.choose(modelData.action)
        }
    }
}
