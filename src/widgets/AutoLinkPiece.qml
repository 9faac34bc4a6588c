pragma ComponentBehavior: Bound

import QtQuick
import Trellune

// One piece of a linkified text: a word, a line break or an element. A tap
// on an element acts through the text's state on the values it parsed.
Item {
    id: pieceItem

    required property var piece
    required property AutoLinkTextState linkState
    property real availableWidth: 300
    property color color: Theme.onSurface
    property real fontPixelSize: 15
    property bool isOutgoing: false

    readonly property string kind: piece.kind
    readonly property bool isBreak: kind === "break"
    readonly property color linkColour: isOutgoing ? "white" : Theme.information

    // The drawn element, made once from the component of its kind.
    property Item content: null

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0
    width: content ? content.width : 0
    height: content ? content.height : 0

    function pieceComponent(): Component {
        switch (kind) {
        case "word": return wordPiece;
        case "break": return breakPiece;
        case "mention": return mentionPiece;
        case "hashtag": return hashtagPiece;
        case "latLong": return positionPiece;
        case "channelCard": return channelCardPiece;
        case "contactCard": return contactCardPiece;
        default: return linkPiece;
        }
    }

    Component.onCompleted: content = pieceComponent().createObject(pieceItem) as Item

    Component {
        id: wordPiece

        Text {
            width: Math.min(implicitWidth, pieceItem.availableWidth)
            text: pieceItem.piece.text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: pieceItem.color
            font.pixelSize: pieceItem.fontPixelSize
        }
    }

    Component {
        id: breakPiece

        // Takes a whole line, so the next piece starts a new one; an empty
        // line keeps its height.
        Item {
            width: pieceItem.availableWidth
            height: pieceItem.piece.blankLine ? pieceItem.fontPixelSize * 1.2 : 0
        }
    }

    Component {
        id: mentionPiece

        // A small label: light with black text in an own message, blue with
        // white text when it names the own node, else light with blue text.
        Rectangle {
            readonly property bool self: pieceItem.piece.self === true

            implicitWidth: tagText.implicitWidth + 8
            implicitHeight: tagText.implicitHeight + 2
            radius: 4
            color: pieceItem.isOutgoing ? Theme.grey300 : self ? Theme.information : Theme.surface
            Accessible.role: Accessible.StaticText
            Accessible.name: tagText.text

            Text {
                id: tagText

                anchors.centerIn: parent
                text: "@" + pieceItem.piece.name
                textFormat: Text.PlainText
                font.pixelSize: pieceItem.fontPixelSize - 1
                font.bold: true
                color: pieceItem.isOutgoing ? "black" : parent.self ? "white" : Theme.information
            }
        }
    }

    Component {
        id: linkPiece

        // A web link, an e-mail address or an app link, underlined.
        Text {
            id: link

            width: Math.min(implicitWidth, pieceItem.availableWidth)
            text: pieceItem.piece.text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: pieceItem.linkColour
            font.pixelSize: pieceItem.fontPixelSize
            font.underline: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: pieceItem.linkState.activate(pieceItem.piece.index)
            Keys.onSpacePressed: pieceItem.linkState.activate(pieceItem.piece.index)

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: pieceItem.linkState.activate(pieceItem.piece.index)
            }
        }
    }

    Component {
        id: hashtagPiece

        Rectangle {
            implicitWidth: tagText.implicitWidth + 8
            implicitHeight: tagText.implicitHeight + 2
            radius: 4
            color: "white"
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: tagText.text
            Accessible.onPressAction: pieceItem.linkState.activate(pieceItem.piece.index)
            Keys.onSpacePressed: pieceItem.linkState.activate(pieceItem.piece.index)

            Text {
                id: tagText

                anchors.centerIn: parent
                text: pieceItem.piece.text
                textFormat: Text.PlainText
                font.pixelSize: pieceItem.fontPixelSize - 1
                color: "black"
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: pieceItem.linkState.activate(pieceItem.piece.index)
            }
        }
    }

    Component {
        id: positionPiece

        // A position, underlined; releasing a tap opens its menu there (built
        // on the first tap).
        Text {
            id: position

            // The position's menu, once built.
            property var menu: null

            function openMenu(x: real, y: real) {
                if (!menu)
                    menu = Qt.createComponent("qrc:/Trellune/PositionMenu.qml").createObject(position, {
                        "piece": pieceItem.piece,
                        "linkState": pieceItem.linkState
                    });
                menu.popup(x, y);
            }

            width: Math.min(implicitWidth, pieceItem.availableWidth)
            text: pieceItem.piece.text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: pieceItem.linkColour
            font.pixelSize: pieceItem.fontPixelSize
            font.underline: true
            activeFocusOnTab: true
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: text
            Accessible.onPressAction: position.openMenu(0, position.height)
            Keys.onSpacePressed: position.openMenu(0, position.height)

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onReleased: mouse => position.openMenu(mouse.x, mouse.y)
            }
        }
    }

    Component {
        id: channelCardPiece

        ChannelCard {
            width: Math.min(300, pieceItem.availableWidth)
            name: pieceItem.piece.name
            iconName: pieceItem.piece.icon
            typeLabel: pieceItem.piece.typeLabel
            regionScope: pieceItem.piece.regionScope
            isOutgoing: pieceItem.isOutgoing
            onOpened: pieceItem.linkState.activate(pieceItem.piece.index)
        }
    }

    Component {
        id: contactCardPiece

        ContactCard {
            width: Math.min(300, pieceItem.availableWidth)
            name: pieceItem.piece.name
            contactType: pieceItem.piece.type
            shortKey: pieceItem.piece.shortKey
            isOutgoing: pieceItem.isOutgoing
            onOpened: pieceItem.linkState.activate(pieceItem.piece.index)
            onAddRequested: pieceItem.linkState.addContact(pieceItem.piece.index)
        }
    }
}
