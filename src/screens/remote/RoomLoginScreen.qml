import QtQuick
import Trellune

// Logging in to a room server. Argument: `contact` (the stored row).
LoginPage {
    id: screen

    property var contact

    loginState: LoginScreenState {}

    Component.onCompleted: loginState.open("room", contact, {})
}
