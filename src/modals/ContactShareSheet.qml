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

    // One of the two, as the sheet was opened.
    property var contact: null
    property var discoveredContact: null

    title: sheetState.title

    ContactShareSheetState {
        id: sheetState
    }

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
                onClicked: sheetState.close()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: sheetState.title
                subtitle: sheetState.subtitle
                titleSize: 20
            }
        }
    }

    ListView {
        objectName: "shareRows"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        model: sheetState.rows

        delegate: SettingsListItem {
            required property var modelData

            width: ListView.view.width
            iconName: modelData.icon
            title: modelData.title
            subtitle: modelData.subtitle
            onTapped: sheetState.choose(modelData.action)
        }
    }

    Component.onCompleted: sheetState.open(contact !== null ? contact : discoveredContact)
}
