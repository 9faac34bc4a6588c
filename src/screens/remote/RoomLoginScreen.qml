import QtQuick
import Trellune

// Logging in to a room server.
LoginPage {
    required property RoomLoginScreenState screenState

    loginState: screenState
}
