import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The message bubbles, the linkified text with its elements, the message
// action sheets and the conversation decorations. The test hands the
// bubbles their rows after loading.
ApplicationWindow {
    id: window

    property int retryCount: 0
    property int highlightEnded: 0
    property var tappedMessage: null

    width: 1100
    height: 900
    visible: true

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ColumnLayout {
            Layout.preferredWidth: 420
            Layout.alignment: Qt.AlignTop
            spacing: 4

            MessagesDateDivider { objectName: "dateDivider"; Layout.fillWidth: true; milliseconds: 1741176000000 }
            ChannelMessageWidget {
                objectName: "receivedChannel"
                Layout.fillWidth: true
                showActions: true
                showHops: true
                showPathHashSize: true
            }
            ChannelMessageWidget {
                objectName: "ownChannel"
                Layout.fillWidth: true
                isOutgoing: true
                showActions: true
                onRetry: window.retryCount++
            }
            NewMessagesDivider { Layout.fillWidth: true }
            HighlightWidget {
                objectName: "highlight"
                Layout.fillWidth: true
                isHighlighted: true
                duration: 300
                onEnded: window.highlightEnded++

                ContactMessageWidget { objectName: "roomPost"; width: 420 }
            }
            ContactMessageWidget {
                objectName: "failedDirect"
                Layout.fillWidth: true
                isOutgoing: true
                showActions: true
            }
            ContactMessageWidget {
                objectName: "searchedDirect"
                Layout.fillWidth: true
                tapAction: message => window.tappedMessage = message
            }
            MessageBubble { objectName: "shortPlainBubble"; body: "Hi" }
            MessageBubble {
                objectName: "longPlainBubble"
                maxWidth: 240
                body: "First line\r\nthen a second line long enough to wrap inside the bubble"
            }
            Rectangle {
                Layout.preferredWidth: 200
                Layout.preferredHeight: 48
                color: Theme.appBar

                UnreadChatsBackButton { objectName: "backButton"; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 320
            Layout.alignment: Qt.AlignTop
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: linkText.height + 16
                color: Theme.grey300
                radius: 12

                AutoLinkText {
                    id: linkText

                    objectName: "linkText"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    color: "black"
                    text: "Hi @[Ann], see https://example.org/a or mail a@b.io, join #hike at 12.345,-7.890 <b>not bold</b>\nnext line"
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: cards.height + 16
                color: Theme.ownMessage
                radius: 12

                Column {
                    id: cards

                    x: 8
                    y: 8
                    spacing: 8

                    ChannelCard { width: 300; name: "#hike"; iconName: "tag"; typeLabel: "Hashtag Channel"; regionScope: "europe"; isOutgoing: true }
                    ContactCard { width: 300; name: "Hill Top"; contactType: 2; shortKey: "<c0ffee...aabbcc>"; isOutgoing: true }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: receivedCards.height + 16
                color: Theme.grey300
                radius: 12

                AutoLinkText {
                    id: receivedCards

                    objectName: "cardText"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    color: "black"
                    text: "trellune://channel/add?name=%23hike&secret=00112233445566778899aabbccddeeff&region_scope=%23europe <c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc:1:Ann Lee>"
                }
            }
        }
    }
}
