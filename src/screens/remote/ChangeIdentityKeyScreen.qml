pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A repeater's new identity: the warning, the new key with its seed and
// expanded private key (hidden unless shown), the three ways to make one
// and the save in the app bar.
Page {
    id: screen

    required property ChangeIdentityKeyScreenState screenState

    title: Strings.change_identity_key

    header: RemoteAppBar {
        title: Strings.change_identity_key
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            id: saveButton

            objectName: "saveIdentityButton"
            iconName: "check"
            text: Strings.change_identity_key
            busy: screen.screenState.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                screen.screenState.save();
            }
        }
    }

    // A read-only key field with its icon and, for a secret, the eye button.
    component KeyField: RowLayout {
        id: field

        required property string label
        required property string iconName
        required property string text
        property bool secret: false
        property bool hidden: false

        signal toggled

        Layout.fillWidth: true
        spacing: 8

        Icon {
            name: field.iconName
            color: Material.hintTextColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                text: field.label
                color: Material.hintTextColor
            }
            TextField {
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: !field.hidden
                placeholderText: field.label
                Accessible.name: field.label
                echoMode: field.hidden ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                text: field.text
                // A key wider than the field shows its start.
                onTextChanged: cursorPosition = 0
            }
        }
        ToolButton {
            visible: field.secret
            text: (field.hidden ? Strings.show : Strings.hide) + " " + field.label
            Accessible.name: text
            Accessible.onPressAction: clicked()
            contentItem: Icon {
                name: field.hidden ? "visibility" : "visibility_off"
                color: Material.foreground
            }
            onClicked: field.toggled()
        }
    }

    ScrollView {
        anchors.fill: parent
        // The page gives the size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 12

            InfoTextWidget {
                Layout.fillWidth: true
                Layout.margins: 16
                text: Strings.warning_you_are_about_to_change_this_repeaters_identity_key
            }
            Rectangle {
                objectName: "prefixAvatar"
                Layout.alignment: Qt.AlignHCenter
                width: 72
                height: 72
                radius: 36
                color: Theme.primary

                Label {
                    anchors.centerIn: parent
                    text: screen.screenState.prefix
                    color: "white"
                    font.pixelSize: 24
                    font.bold: true
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.nodeName
                textFormat: Text.PlainText
                font.bold: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.shortKey
                color: Material.hintTextColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16

                KeyField {
                    objectName: "publicKeyField"
                    label: Strings.public_key
                    iconName: "key"
                    text: screen.screenState.publicKeyText
                }
                KeyField {
                    objectName: "expandedKeyField"
                    label: Strings.private_key_expanded
                    iconName: "lock"
                    text: screen.screenState.expandedKeyText
                    secret: true
                    hidden: screen.screenState.expandedKeyHidden
                    onToggled: screen.screenState.toggleExpandedKeyHidden()
                }
                KeyField {
                    objectName: "seedField"
                    label: Strings.seed
                    iconName: "lock"
                    text: screen.screenState.seedText
                    secret: true
                    hidden: screen.screenState.seedHidden
                    onToggled: screen.screenState.toggleSeedHidden()
                }
            }
            SettingsListItem {
                objectName: "choosePrefixRow"
                Layout.fillWidth: true
                iconName: "pin"
                title: Strings.choose_prefix
                subtitle: Strings.select_the_prefix_you_want
                busy: screen.screenState.searching
                onTapped: screen.screenState.chooseIdentityPrefix()
            }
            SettingsListItem {
                objectName: "enterSeedRow"
                Layout.fillWidth: true
                iconName: "key"
                title: Strings.enter_seed
                subtitle: Strings.provide_an_ed25519_seed
                onTapped: screen.screenState.loadIdentityFromSeed()
            }
            SettingsListItem {
                objectName: "generateRandomRow"
                Layout.fillWidth: true
                iconName: "casino"
                title: Strings.generate_random
                subtitle: Strings.a_random_identity_will_be_generated
                onTapped: screen.screenState.generateRandomIdentity()
            }
        }
    }
}
