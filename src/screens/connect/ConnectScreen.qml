import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Connecting to a radio: Bluetooth, USB and Wi-Fi tabs, all three alive
// while the screen is open, only the chosen one shown.
Page {
    id: screen

    required property ConnectScreenState screenState

    title: screenState.title

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            // Leaves without connecting.
            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: screen.screenState.title
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from the tabs.
        implicitWidth: 0
        implicitHeight: 0

        StackLayout {
            objectName: "tabStack"
            anchors.fill: parent
            currentIndex: screen.screenState.tabIndex

            ConnectBleTab {
                screenState: screen.screenState
            }
            ConnectUsbTab {
                screenState: screen.screenState
            }
            ConnectWifiTab {
                screenState: screen.screenState
            }
        }
    }

    footer: TabBar {
        objectName: "tabBar"
        currentIndex: screen.screenState.tabIndex

        ConnectTabButton {
            objectName: "tabBLE"
            text: "BLE"
            iconName: "bluetooth"
            onClicked: screen.screenState.onBleTabSelected()
        }
        ConnectTabButton {
            objectName: "tabUSB"
            text: "USB"
            iconName: "usb"
            onClicked: screen.screenState.onUsbTabSelected()
        }
        ConnectTabButton {
            objectName: "tabWIFI"
            text: "WIFI"
            iconName: "wifi"
            onClicked: screen.screenState.onWifiTabSelected()
        }
    }

    // An item of the bottom bar: its icon above its fixed label.
    component ConnectTabButton: TabButton {
        id: tabButton

        property string iconName

        Accessible.name: text
        Accessible.onPressAction: clicked()
        contentItem: Column {
            spacing: 2

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: tabButton.iconName
                color: tabButton.checked ? Theme.primary : tabButton.Material.foreground
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tabButton.text
                color: tabButton.checked ? Theme.primary : tabButton.Material.foreground
                font.pixelSize: 12
            }
        }
    }
}
