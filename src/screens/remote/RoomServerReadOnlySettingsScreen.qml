import QtQuick
import Trellune

// Whether a room server lets readers in without a password.
NodeModePage {
    id: screen

    required property RoomServerReadOnlySettingsScreenState screenState

    modeState: screenState
}
