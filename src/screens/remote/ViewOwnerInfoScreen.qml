import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One owner-information reply with copy buttons. Arguments: `publicKey`
// (hex) and `ownerInfo` ({"firmwareVersion"?, "name", "ownerInfo"}).
Page {
    id: screen

    property string publicKey
    property var ownerInfo: ({})

    title: Strings.owner_info

    ViewOwnerInfoScreenState {
        id: viewState
    }

    Component.onCompleted: viewState.open(publicKey, ownerInfo)

    header: RemoteAppBar {
        title: Strings.owner_info
        subtitle: viewState.subtitle
        onBack: viewState.goBack()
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
                value: viewState.nodeName
                onCopyRequested: viewState.copy(viewState.nodeName)
            }
            MenuSeparator {
                Layout.fillWidth: true
                visible: viewState.hasFirmwareVersion
            }
            CopyableValueRow {
                objectName: "firmwareVersionRow"
                Layout.fillWidth: true
                visible: viewState.hasFirmwareVersion
                title: Strings.firmware_version
                value: viewState.firmwareVersion
                onCopyRequested: viewState.copy(viewState.firmwareVersion)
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
                    text: viewState.ownerInfo
                    fontPixelSize: 16
                }
                ToolButton {
                    objectName: "copyOwnerInfoButton"
                    visible: viewState.ownerInfo !== ""
                    text: Strings.copy
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "content_copy"
                        color: Material.foreground
                    }
                    onClicked: viewState.copy(viewState.ownerInfo)
                }
            }
        }
    }
}
