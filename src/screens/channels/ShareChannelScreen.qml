pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A channel's QR code, name and secret key, with a region scope that only
// the QR code carries; after a creation a button continues to the channel.
Page {
    id: screen

    required property ShareChannelScreenState screenState

    title: Strings.share_channel

    header: ChannelManagementAppBar {
        title: Strings.share_channel
        onBack: screen.screenState.goBack()

        CustomPopupMenu {
            objectName: "shareMenu"
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    iconName: "content_copy"
                    text: Strings.copy_link_to_clipboard
                    action: () => screen.screenState.copyLink()
                }
            ]
        }
    }

    Flickable {
        id: scroller

        readonly property real availableWidth: width

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: Math.max(0, (scroller.availableWidth - width) / 2)
            width: Math.min(300, scroller.availableWidth)
            spacing: 12

            Item {
                Layout.preferredHeight: 12
            }
            CustomQrImageView {
                objectName: "qrCode"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 250
                Layout.preferredHeight: 250
                size: 250
                text: screen.screenState.qrText
                Accessible.role: Accessible.Graphic
                Accessible.name: Strings.scan_qr_code
            }
            Label {
                objectName: "channelName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.channelName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 16
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Strings.scan_qr_code_to_add_channel
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                TextField {
                    objectName: "secretField"
                    Layout.fillWidth: true
                    readOnly: true
                    text: screen.screenState.secretText
                    placeholderText: Strings.secret_key
                    // A key wider than the field shows its start.
                    onTextChanged: cursorPosition = 0
                    Accessible.name: Strings.secret_key
                    font.family: "monospace"
                }
                ToolButton {
                    objectName: "copySecretButton"
                    text: Strings.copy
                    Accessible.name: Strings.copy
                    contentItem: Icon {
                        name: "content_copy"
                    }
                    onClicked: screen.screenState.copySecret()
                }
            }
            RegionScopeField {
                Layout.fillWidth: true
                visible: screen.screenState.advanced && screen.screenState.regionSelectorShown
                scope: screen.screenState.regionScope
                onSelectRequested: screen.screenState.selectRegionScope()
                onClearRequested: screen.screenState.clearRegionScope()
            }
            ProgressButton {
                objectName: "continueButton"
                Layout.fillWidth: true
                visible: screen.screenState.showContinueButton
                label: Strings.continue_to_channel
                onClicked: screen.screenState.continueToChannel()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Strings.anyone_with_the_secret_key_can_send_and_receive_messages_in_this_channel
                wrapMode: Text.Wrap
                opacity: 0.7
            }
            Button {
                objectName: "advancedButton"
                // Its only setting is the region scope, picked on the region selector.
                visible: screen.screenState.regionSelectorShown
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: screen.screenState.advanced ? Strings.hide_advanced_settings : Strings.show_advanced_settings
                Accessible.name: text
                onClicked: screen.screenState.toggleAdvanced()
            }
            Item {
                Layout.preferredHeight: 12
            }
        }
    }
}
