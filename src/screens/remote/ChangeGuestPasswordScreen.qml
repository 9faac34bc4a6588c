import QtQuick
import Trellune

// Changing a node's guest password.
ChangePasswordPage {
    id: screen

    required property ChangeGuestPasswordScreenState screenState

    passwordState: screenState
}
