pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The page of a node's password screens: the explanation, the password field
// (hidden unless shown, at most its length) and the save button in the app
// bar. The screen binds `passwordState` to its state.
Page {
    id: page

    required property ChangePasswordScreenState passwordState

    title: Strings.change_password

    header: RemoteAppBar {
        title: Strings.change_password
        subtitle: page.passwordState.subtitle
        onBack: page.passwordState.goBack()

        ProgressActionButtonWidget {
            id: saveButton

            objectName: "savePasswordButton"
            iconName: "check"
            text: Strings.change_password
            busy: page.passwordState.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                page.passwordState.save();
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            InfoTextWidget {
                Layout.fillWidth: true
                visible: page.passwordState.explanation.length > 0
                text: page.passwordState.explanation
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Icon {
                    name: "lock"
                    color: Material.hintTextColor
                }
                TextField {
                    id: input

                    objectName: "passwordInput"
                    Layout.fillWidth: true
                    placeholderText: page.passwordState.fieldLabel
                    Accessible.name: page.passwordState.fieldLabel
                    maximumLength: page.passwordState.maxCharacters
                    echoMode: page.passwordState.passwordHidden ? TextInput.Password : TextInput.Normal
                    passwordCharacter: "•"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    text: page.passwordState.password
                    onTextChanged: page.passwordState.password = text
                    Keys.onReturnPressed: input.focus = false
                    Keys.onEnterPressed: input.focus = false
                }
                ToolButton {
                    objectName: "showPasswordButton"
                    text: page.passwordState.passwordHidden ? Strings.show : Strings.hide
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: page.passwordState.passwordHidden ? "visibility" : "visibility_off"
                        color: Material.foreground
                    }
                    onClicked: page.passwordState.togglePasswordHidden()
                }
            }
            Label {
                Layout.alignment: Qt.AlignRight
                text: input.length + "/" + page.passwordState.maxCharacters
                color: Material.hintTextColor
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
