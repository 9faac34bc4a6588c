import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The title block of an app bar, centred or start-aligned: the title, the
// extra view, then the subtitle in a smaller size, drawn without the
// desktop's text scaling. A tap action covers the whole block.
DisableSystemFontScale {
    id: block

    property string title: ""
    property string subtitle: ""
    property Item extra: null
    property color colour: "white"
    property bool centred: false
    property real titleSize: 22
    // A function run on a tap, or null.
    property var tapAction: null
    readonly property bool tappable: typeof tapAction === "function"

    function tap() {
        const action = tapAction;
        if (typeof action === "function")
            action();
    }

    ColumnLayout {
        // The whole block is the button: its role, name, keys and touch area
        // are on this item, as a control sets its own role for itself.
        objectName: "titleButton"
        spacing: 0
        activeFocusOnTab: block.tappable
        Accessible.role: block.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: block.subtitle.length > 0 ? block.title + ", " + block.subtitle : block.title
        Accessible.onPressAction: block.tap()
        Keys.onSpacePressed: block.tap()

        TapHandler {
            enabled: block.tappable
            onTapped: block.tap()
        }

        Label {
            objectName: "titleLabel"
            Layout.alignment: block.centred ? Qt.AlignHCenter : Qt.AlignLeft
            Layout.maximumWidth: block.width
            visible: block.title.length > 0
            text: block.title
            textFormat: Text.PlainText
            color: block.colour
            font.pixelSize: block.titleSize
            elide: Text.ElideRight
        }
        Item {
            Layout.alignment: block.centred ? Qt.AlignHCenter : Qt.AlignLeft
            visible: block.extra !== null
            implicitWidth: block.extra ? block.extra.implicitWidth : 0
            implicitHeight: block.extra ? block.extra.implicitHeight : 0
            children: block.extra ? [block.extra] : []
        }
        Label {
            objectName: "subtitleLabel"
            Layout.alignment: block.centred ? Qt.AlignHCenter : Qt.AlignLeft
            Layout.maximumWidth: block.width
            visible: block.subtitle.length > 0
            text: block.subtitle
            textFormat: Text.PlainText
            color: block.colour
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
}
