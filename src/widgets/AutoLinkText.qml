pragma ComponentBehavior: Bound

import QtQuick
import Trellune

// A message text whose recognised pieces are elements of their own: mention
// tags, underlined links, hashtags, positions with their menu, and channel
// and contact cards. Plain words are drawn as plain text and flow around
// them; a line break in the text starts a new line.
Flow {
    id: linkText

    property string text: ""
    property bool isOutgoing: false
    property color color: Theme.onSurface
    property real fontPixelSize: 15
    // The width the text would take on one line per line of its own, for
    // the bubble that holds it.
    readonly property real naturalWidth: textState.plain ? Math.ceil(plainText.implicitWidth) : measure.width

    AutoLinkTextState {
        id: textState

        text: linkText.text
        isOutgoing: linkText.isOutgoing
    }

    // A text without elements is one wrapped text: a row of a long
    // conversation stays a handful of items.
    Text {
        id: plainText

        visible: textState.plain && text.length > 0
        width: linkText.width
        text: textState.plainText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: linkText.color
        font.pixelSize: linkText.fontPixelSize
    }

    Repeater {
        id: pieces

        model: textState.plain ? [] : textState.pieces

        delegate: AutoLinkPiece {
            required property var modelData

            piece: modelData
            linkState: textState
            availableWidth: linkText.width
            color: linkText.color
            fontPixelSize: linkText.fontPixelSize
            isOutgoing: linkText.isOutgoing
        }
    }

    // The widest line of the pieces laid side by side.
    QtObject {
        id: measure

        property real width: {
            let widest = 0;
            let line = 0;
            for (let i = 0; i < pieces.count; ++i) {
                const piece = pieces.itemAt(i) as AutoLinkPiece;
                if (!piece)
                    continue;
                if (piece.isBreak) {
                    line = 0;
                    continue;
                }
                line += piece.implicitWidth;
                widest = Math.max(widest, line);
            }
            return Math.ceil(widest);
        }
    }
}
