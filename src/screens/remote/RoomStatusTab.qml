import QtQuick
import Trellune

// A room server's status tab.
StatusTabView {
    id: tab

    property string publicKeyHex

    tabState: ownState

    RoomStatusTabState {
        id: ownState
    }

    Component.onCompleted: ownState.open(publicKeyHex)
}
