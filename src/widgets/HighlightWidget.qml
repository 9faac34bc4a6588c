pragma ComponentBehavior: Bound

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

    // The fading background, built only while highlighted (a conversation's
    // rows are built a screen at a time, and almost none is highlighted).
    Repeater {
        model: highlight.isHighlighted ? 1 : 0

        Rectangle {
            objectName: "highlightBackground"
            width: highlight.width
            height: highlight.height
            color: highlight.colour

            NumberAnimation on opacity {
                from: 120 / 255
                to: 0
                duration: highlight.duration
                easing.type: Easing.InOutQuad
                onFinished: highlight.ended()
            }
        }
    }

    Item {
        id: holder

        anchors.fill: parent
    }
}
