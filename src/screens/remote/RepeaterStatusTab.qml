import QtQuick
import Trellune

// A repeater's status tab.
StatusTabView {
    id: tab

    property string publicKeyHex
    property var clockAtLogin

    tabState: ownState

    RepeaterStatusTabState {
        id: ownState
    }

    Component.onCompleted: ownState.open(publicKeyHex, clockAtLogin)
}
