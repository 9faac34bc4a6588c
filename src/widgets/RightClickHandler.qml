import QtQuick

// Makes a right click do what a long press does: every element that reacts
// to a long press holds one and runs its long-press action on rightClicked.
// It lies over the whole element and takes right clicks only, so the element
// never takes one as a tap; everything else passes through to it.
MouseArea {
    id: handler

    signal rightClicked

    anchors.fill: parent
    z: 100
    acceptedButtons: Qt.RightButton
    onClicked: handler.rightClicked()
}
