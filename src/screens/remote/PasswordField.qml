import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The password field of the login screens: a lock in front, the text hidden
// with "•" unless shown, an eye button that shows or hides it. Copying is
// refused while hidden; Enter only takes the focus away.
RowLayout {
    id: field

    property alias text: input.text
    property bool passwordVisible: false

    signal visibilityToggled

    spacing: 4

    Icon {
        name: "lock"
        color: Material.hintTextColor
    }
    TextField {
        id: input

        objectName: "passwordInput"
        Layout.fillWidth: true
        placeholderText: Strings.password
        Accessible.name: Strings.password
        echoMode: field.passwordVisible ? TextInput.Normal : TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                          | (field.passwordVisible ? Qt.ImhNone : Qt.ImhSensitiveData)
        Keys.onReturnPressed: input.focus = false
        Keys.onEnterPressed: input.focus = false
    }
    ToolButton {
        objectName: "showPasswordButton"
        // Named by what a press does: show the password, or hide it again.
        text: field.passwordVisible ? Strings.hide : Strings.show
        Accessible.name: text
        Accessible.onPressAction: clicked()
        contentItem: Icon {
            name: field.passwordVisible ? "visibility_off" : "visibility"
            color: Material.foreground
        }
        onClicked: field.visibilityToggled()
    }
}
