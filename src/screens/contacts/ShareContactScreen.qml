import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The avatar, name and short key of a node above the QR code of its contact
// link; the menu copies the link.
Page {
    id: screen

    required property ShareContactScreenState screenState

    title: Strings.share_contact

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
                title: Strings.share_contact
            }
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
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        // The page gives the size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0
        contentWidth: availableWidth

        Item {
            width: scroller.availableWidth
            implicitHeight: column.implicitHeight + 32

            ColumnLayout {
                id: column

                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                width: 300
                spacing: 0

                GradientAvatar {
                    objectName: "avatar"
                    Layout.alignment: Qt.AlignHCenter
                    contactType: screen.screenState.type
                    name: screen.screenState.name
                    radius: 28
                }
                Label {
                    objectName: "nameLabel"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.screenState.name
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 21
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "shortKeyLabel"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.screenState.shortKey
                    textFormat: Text.PlainText
                    color: Material.hintTextColor
                }
                CustomQrImageView {
                    objectName: "qrCode"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    implicitWidth: 250
                    implicitHeight: 250
                    size: 250
                    text: screen.screenState.link
                    Accessible.role: Accessible.Graphic
                    Accessible.name: Strings.share_contact
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Strings.scan_qr_code_to_add_this_contact
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
