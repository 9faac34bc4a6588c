import QtQuick
import Trellune

// Changing a node's admin password.
ChangePasswordPage {
    id: screen

    required property ChangeAdminPasswordScreenState screenState

    passwordState: screenState
}
