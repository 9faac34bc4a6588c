import QtQuick
import Trellune

// Logging in to a repeater. Arguments: `contact` (the stored row), and from
// the contact screen `completion`, `description` and `hint`.
LoginPage {
    id: screen

    property var contact
    property bool completion: false
    property var description
    property var hint

    loginState: LoginScreenState {}

    Component.onCompleted: {
        const options = {
            "completion": completion
        };
        if (description !== undefined)
            options.description = description;
        if (hint !== undefined)
            options.hint = hint;
        loginState.open("repeater", contact, options);
    }
}
