pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The page of a remote node's management: its app bar with the node's menu,
// the tabs' content (the page's own children, laid out in a column filling
// the page) and the tab bar. The screen binds `managedState` to its state.
Page {
    id: page

    required property ManagementScreenState managedState
    default property alias content: column.data

    title: managedState.title

    header: RemoteAppBar {
        title: page.managedState.title
        subtitle: page.managedState.subtitle
        onBack: page.managedState.goBack()

        ManagementMenuButton {
            screenState: page.managedState
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            id: column

            anchors.fill: parent
            spacing: 0
        }
    }

    footer: TabBar {
        objectName: "managementTabs"
        currentIndex: page.managedState.currentTab

        Repeater {
            model: page.managedState.tabs

            TabButton {
                required property int index
                required property string modelData

                text: modelData
                Accessible.name: modelData
                Accessible.onPressAction: clicked()
                onClicked: page.managedState.currentTab = index
            }
        }
    }
}
