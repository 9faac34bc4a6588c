import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio's private identity key in one field, read from the radio or
// written to it by the two buttons.
Page {
    id: screen

    required property ManageIdentityKeyScreenState screenState

    title: Strings.manage_identity_key

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.manage_identity_key
                subtitle: screen.screenState.subtitle
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: column

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                InfoBannerWidget {
                    Layout.fillWidth: true
                    text: screen.screenState.bannerText
                }
                InfoTextWidget {
                    Layout.fillWidth: true
                    text: screen.screenState.infoText
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        text: Strings.private_key
                        color: Material.hintTextColor
                        font.pixelSize: 12
                    }
                    RowLayout {
                        Layout.fillWidth: true

                        TextArea {
                            id: keyField

                            objectName: "keyField"
                            Layout.fillWidth: true
                            visible: !screen.screenState.obscured
                            text: screen.screenState.keyText
                            wrapMode: TextEdit.WrapAnywhere
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                            Accessible.name: Strings.private_key
                            onTextChanged: if (text !== screen.screenState.keyText) screen.screenState.keyText = text
                        }
                        TextField {
                            objectName: "obscuredKeyField"
                            Layout.fillWidth: true
                            visible: screen.screenState.obscured
                            text: screen.screenState.keyText
                            echoMode: TextInput.Password
                            passwordCharacter: "•"
                            // A screen reader takes the placeholder for a
                            // hidden field's name.
                            placeholderText: Strings.private_key
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                            Accessible.name: Strings.private_key
                            onTextEdited: screen.screenState.keyText = text
                            onAccepted: focus = false
                        }
                        ToolButton {
                            objectName: "revealButton"
                            text: screen.screenState.obscured ? Strings.show : Strings.hide
                            Accessible.name: text
                            Accessible.onPressAction: clicked()
                            contentItem: Icon {
                                name: screen.screenState.obscured ? "visibility" : "visibility_off"
                            }
                            onClicked: screen.screenState.obscured = !screen.screenState.obscured
                        }
                        ToolButton {
                            objectName: "copyButton"
                            text: Strings.copy
                            Accessible.name: text
                            Accessible.onPressAction: clicked()
                            contentItem: Icon {
                                name: "content_copy"
                            }
                            onClicked: screen.screenState.copyKey()
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 6

                    ProgressButton {
                        objectName: "exportButton"
                        label: Strings.export_private_key
                        onClicked: screen.screenState.exportPrivateKey()
                    }
                    ProgressButton {
                        objectName: "importButton"
                        label: Strings.import_private_key
                        onClicked: screen.screenState.importPrivateKey()
                    }
                }
            }
        }
    }
}
