import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One owner-information reply with copy buttons.
Page {
    id: screen

    required property ViewOwnerInfoScreenState screenState

    title: Strings.owner_info

    header: RemoteAppBar {
        title: Strings.owner_info
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()
    }

    ScrollView {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 8

            CopyableValueRow {
                objectName: "nodeNameRow"
                Layout.fillWidth: true
                title: Strings.node_name
                value: screen.screenState.nodeName
                onCopyRequested: screen.screenState.copy(screen.screenState.nodeName)
            }
            MenuSeparator {
                Layout.fillWidth: true
                visible: screen.screenState.hasFirmwareVersion
            }
            CopyableValueRow {
                objectName: "firmwareVersionRow"
                Layout.fillWidth: true
                visible: screen.screenState.hasFirmwareVersion
                title: Strings.firmware_version
                value: screen.screenState.firmwareVersion
                onCopyRequested: screen.screenState.copy(screen.screenState.firmwareVersion)
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8

                AutoLinkText {
                    objectName: "ownerInfoText"
                    Layout.fillWidth: true
                    text: screen.screenState.ownerInfo
                    fontPixelSize: 16
                }
                ToolButton {
                    objectName: "copyOwnerInfoButton"
                    visible: screen.screenState.ownerInfo !== ""
                    text: Strings.copy
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "content_copy"
                        color: Material.foreground
                    }
                    onClicked: screen.screenState.copy(screen.screenState.ownerInfo)
                }
            }
        }
    }
}
