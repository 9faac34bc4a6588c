import QtQuick
import Trellune

// A message the user jumped to: drawn on a background that fades from the
// colour at alpha 120 to nothing over `duration` (ease in and out), once
// each time it is shown highlighted; ended() follows the fade. Not
// highlighted it is just its content.
Item {
    id: highlight

    property bool isHighlighted: false
    property color colour: Theme.information
    property int duration: 4000
    default property alias content: holder.data

    signal ended

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        id: background

        objectName: "highlightBackground"
        anchors.fill: parent
        visible: highlight.isHighlighted
        color: highlight.colour
        opacity: 0
    }

    Item {
        id: holder

        anchors.fill: parent
    }

    NumberAnimation {
        id: fade

        target: background
        property: "opacity"
        from: 120 / 255
        to: 0
        duration: highlight.duration
        easing.type: Easing.InOutQuad
        onFinished: highlight.ended()
    }

    function startFade() {
        if (isHighlighted) {
            fade.restart();
        } else {
            fade.stop();
            background.opacity = 0;
        }
    }

    onIsHighlightedChanged: startFade()
    Component.onCompleted: startFade()
}
