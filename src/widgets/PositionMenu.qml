import QtQuick
import QtQuick.Controls
import Trellune

// The menu of a position in a message text: copy it, view it on the map or
// open it in a maps application. In a file of its own: a position builds it
// on its first tap, so that message texts load no menu types.
RoundedMenu {
    id: positionMenu

    // The position's piece of the text, and the text's state that acts on it.
    required property var piece
    required property AutoLinkTextState linkState

    objectName: "positionMenu"

    MenuItem {
        objectName: "copyPosition"
        text: positionMenu.piece.text
        onTriggered: positionMenu.linkState.copyPosition(positionMenu.piece.index)
    }
    MenuItem {
        text: Strings.view_on_map
        onTriggered: positionMenu.linkState.viewPositionOnMap(positionMenu.piece.index)
    }
    MenuItem {
        text: Strings.apple_maps
        onTriggered: positionMenu.linkState.openPositionInAppleMaps(positionMenu.piece.index)
        contentItem: Row {
            spacing: 8

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.apple_maps
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "open_in_new"
                size: 18
            }
        }
    }
    MenuItem {
        text: Strings.google_maps
        onTriggered: positionMenu.linkState.openPositionInGoogleMaps(positionMenu.piece.index)
        contentItem: Row {
            spacing: 8

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.google_maps
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "open_in_new"
                size: 18
            }
        }
    }
}
