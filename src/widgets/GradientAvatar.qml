import QtQuick
import QtQuick.Controls
import Trellune

// The avatar of list rows, app bars and pickers: a disc shaded from a lighter
// tone at its top-left to a darker one at its bottom-right, holding the given
// content, else the initials or the type's icon in white. With a tap action
// it reacts to taps; with the favourite flag an amber star disc overhangs its
// bottom-right corner.
Item {
    id: avatar

    property int contactType: -1
    property string name: ""
    property Item content: null
    property real radius: 20
    property real initialsFontSize: 16
    property bool shadow: false
    property bool favourite: false
    property color backgroundColor: "transparent"
    // A function run on a tap, or null.
    property var tapAction: null

    readonly property color baseColour: backgroundColor.a > 0 ? backgroundColor
                                                              : ContactPresentation.avatarColour(contactType, name)
    readonly property color lighter: ContactPresentation.shade(baseColour, 0.08)
    readonly property color darker: ContactPresentation.shade(baseColour, -0.08)
    readonly property string initials: ContactPresentation.initials(contactType, name, true)

    readonly property bool tappable: typeof tapAction === "function"

    function tap() {
        const action = tapAction;
        if (typeof action === "function")
            action();
    }

    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.Graphic
    Accessible.name: name.length > 0 ? name : initials
    Accessible.onPressAction: tap()
    Keys.onSpacePressed: tap()

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    Rectangle {
        visible: avatar.shadow
        x: 1
        y: 2
        width: parent.width
        height: parent.height
        radius: avatar.radius
        color: avatar.darker
        opacity: 0.5
    }

    Rectangle {
        objectName: "disc"
        anchors.fill: parent
        radius: avatar.radius
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: avatar.lighter }
            GradientStop { position: 1; color: avatar.darker }
        }
        // Turned so that the gradient runs from the top-left to the bottom-right.
        rotation: -45
    }

    Item {
        id: holder

        anchors.fill: parent
    }

    onContentChanged: {
        if (content) {
            content.parent = holder;
            content.anchors.centerIn = holder;
        }
    }

    DisableSystemFontScale {
        anchors.centerIn: parent
        visible: !avatar.content && avatar.initials.length > 0

        Label {
            objectName: "avatarText"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: avatar.initialsFontSize
            text: avatar.initials
        }
    }

    Icon {
        objectName: "avatarIcon"
        anchors.centerIn: parent
        visible: !avatar.content && avatar.initials.length === 0
        size: Math.min(24, avatar.radius * 1.4)
        color: "white"
        name: ContactPresentation.icon(avatar.contactType)
    }

    MouseArea {
        objectName: "tapArea"
        anchors.fill: parent
        enabled: typeof avatar.tapAction === "function"
        // Only the disc reacts, not the corners of its square.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const dx = point.x - avatar.radius;
                const dy = point.y - avatar.radius;
                return dx * dx + dy * dy <= avatar.radius * avatar.radius;
            }
        }
        onClicked: avatar.tap()
    }

    Rectangle {
        objectName: "favouriteMark"
        visible: avatar.favourite
        width: Math.max(14, avatar.radius * 0.7)
        height: width
        radius: width / 2
        x: parent.width - width * 0.75
        y: parent.height - height * 0.75
        color: Theme.favourite

        Icon {
            anchors.centerIn: parent
            size: parent.width * 0.75
            color: "white"
            name: "star"
        }
    }
}
