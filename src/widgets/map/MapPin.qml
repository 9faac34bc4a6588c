import QtQuick
import QtQuick.Shapes
import Trellune

// The dropped pin, 32 x 32: a red drop whose tip is the marked point
// (horizontally centred, 29 pixels down).
Item {
    id: pin

    signal tapped(point point)

    implicitWidth: 32
    implicitHeight: 32

    Shape {
        anchors.fill: parent

        ShapePath {
            fillColor: "#E53935"
            strokeColor: "#8E1B18"
            strokeWidth: 1
            startX: 16
            startY: 29
            PathCubic {
                x: 16
                y: 2
                control1X: 4
                control1Y: 18
                control2X: 4
                control2Y: 2
            }
            PathCubic {
                x: 16
                y: 29
                control1X: 28
                control1Y: 2
                control2X: 28
                control2Y: 18
            }
        }
    }
    Rectangle {
        x: 12
        y: 8
        width: 8
        height: 8
        radius: 4
        color: "white"
    }
}
