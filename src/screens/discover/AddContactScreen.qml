pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Adds a contact by hand: type, name and public key, or a link from the
// clipboard or a QR code.
Page {
    id: screen

    required property AddContactScreenState screenState

    title: Strings.add_contact

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.add_contact
            }
            ProgressActionButtonWidget {
                objectName: "addButton"
                iconName: "check"
                text: Strings.add_contact
                busy: screen.screenState.busy
                onActivated: {
                    screen.forceActiveFocus();
                    screen.screenState.addContact();
                }
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page gives the form its size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0

        Flickable {
            anchors.fill: parent
            contentHeight: form.implicitHeight + 24
            clip: true

            ColumnLayout {
                id: form

                width: parent.width
                spacing: 12

                InfoTextWidget {
                    Layout.fillWidth: true
                    Layout.margins: 8
                    text: Strings.if_you_know_the_public_key_of_someone_you_want_to_contact
                }
                Label {
                    Layout.leftMargin: 16
                    text: Strings.contact_type
                    opacity: 0.7
                    font.pixelSize: 12
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    Icon {
                        name: "info"
                        color: Theme.onBackground
                    }
                    ComboBox {
                        id: typeInput

                        objectName: "typeInput"
                        Layout.fillWidth: true
                        Accessible.name: Strings.contact_type
                        model: [Strings.chat, Strings.repeater, Strings.room_server, Strings.sensor]
                        currentIndex: screen.screenState.type - 1
                        onActivated: index => screen.screenState.type = index + 1
                    }
                }
                TextField {
                    id: nameInput

                    objectName: "nameInput"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.name
                    Accessible.name: Strings.name
                    text: screen.screenState.name
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextEdited: screen.screenState.name = text
                    onAccepted: keyInput.forceActiveFocus()
                }
                TextField {
                    id: keyInput

                    objectName: "publicKeyInput"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.public_key_hex
                    Accessible.name: Strings.public_key_hex
                    text: screen.screenState.publicKeyHex
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: screen.screenState.publicKeyHex = text
                    onAccepted: screen.forceActiveFocus()
                }
                Item {
                    Layout.preferredHeight: 4
                }
                SettingsListItem {
                    objectName: "importFromClipboard"
                    Layout.fillWidth: true
                    iconName: "content_paste"
                    title: Strings.import_from_clipboard_link
                    onTapped: screen.screenState.importContact()
                }
                SettingsListItem {
                    objectName: "scanQrCode"
                    Layout.fillWidth: true
                    iconName: "photo_camera"
                    title: Strings.scan_qr_code
                    onTapped: screen.screenState.scanQrCode()
                }
            }
        }
    }
}
