import QtQuick
import Trellune

// Logging in to a repeater.
LoginPage {
    required property RepeaterLoginScreenState screenState

    loginState: screenState
}
