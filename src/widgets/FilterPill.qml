import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A selectable chip with rounded ends: the icon when one is given (the label
// then only names it for a screen reader), else the label; a count above 0
// follows in a small bubble, "99+" from 100 on. Selected, it is filled with
// the primary colour.
AbstractButton {
    id: pill

    property string label: ""
    property string iconName: ""
    property int count: 0
    property bool selected: false
    readonly property string countText: ListItemPresentation.pillCount(count)

    signal tapped

    readonly property color contentColor: selected ? (Theme.dark ? Theme.appBar : "white") : Theme.onSurface

    text: label
    checkable: false
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: pill.tapped()
    onClicked: pill.tapped()

    TextMetrics {
        id: countSize

        text: pill.countText
        font.pixelSize: 11
    }

    background: Rectangle {
        implicitHeight: 32
        radius: height / 2
        color: pill.selected ? (Theme.dark ? "white" : Theme.appBar) : Theme.surface
        border.width: pill.selected ? 0 : 1
        border.color: Theme.outline
    }

    contentItem: RowLayout {
        spacing: 6

        Icon {
            objectName: "pillIcon"
            visible: pill.iconName.length > 0
            name: pill.iconName
            size: 18
            color: pill.contentColor
        }
        Label {
            objectName: "pillLabel"
            visible: pill.iconName.length === 0
            text: pill.label
            textFormat: Text.PlainText
            color: pill.contentColor
        }
        Rectangle {
            objectName: "countBubble"
            visible: pill.countText.length > 0
            implicitWidth: Math.max(implicitHeight, countSize.width + 8)
            implicitHeight: countSize.height + 2
            radius: height / 2
            color: pill.selected ? pill.contentColor : Theme.appBar

            Label {
                objectName: "countLabel"
                anchors.centerIn: parent
                text: pill.countText
                color: pill.selected ? (Theme.dark ? "white" : Theme.appBar) : "white"
                font.pixelSize: 11
            }
        }
    }
}
