pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A room server for its administrator, opening on Settings. Arguments:
// `publicKey` (hex) and `firmwareLevel` when the login reply had one.
Page {
    id: screen

    property string publicKey
    property var firmwareLevel

    title: managementState.title

    RoomManagementScreenState {
        id: managementState
    }

    Component.onCompleted: managementState.open(publicKey, firmwareLevel)

    header: RemoteAppBar {
        title: managementState.title
        subtitle: managementState.subtitle
        onBack: managementState.goBack()

        ManagementMenuButton {
            screenState: managementState
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        StackLayout {
            anchors.fill: parent
            currentIndex: managementState.currentTab

            RoomStatusTab {
                publicKeyHex: screen.publicKey
            }
            CommandLineWidget {
                publicKeyHex: screen.publicKey
                contactType: 3
                controller: managementState.controller
            }
            RoomSettingsTab {
                publicKeyHex: screen.publicKey
                firmwareLevel: screen.firmwareLevel
            }
        }
    }

    footer: TabBar {
        objectName: "managementTabs"
        currentIndex: managementState.currentTab

        Repeater {
            model: managementState.tabs

            TabButton {
                required property int index
                required property string modelData

                text: modelData
                Accessible.name: modelData
                Accessible.onPressAction: clicked()
                onClicked: managementState.currentTab = index
            }
        }
    }
}
