import QtQuick
import Trellune

// Logging in to a sensor as its administrator.
LoginPage {
    required property SensorLoginScreenState screenState

    loginState: screenState
}
