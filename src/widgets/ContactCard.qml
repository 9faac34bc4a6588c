import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A contact shared in a message: a card with a coloured left border, the
// contact's avatar, name and short key. An own message's card says it was
// shared from here; a received one offers "Add Contact". Tapping the avatar
// opens the contact (or the screen to add it); the button asks the
// add-contact screen to add it at once.
Item {
    id: card

    property string name: ""
    property int contactType: 0
    property string shortKey: ""
    property bool isOutgoing: false

    signal opened
    signal addRequested

    readonly property color textColour: isOutgoing ? "white" : "black"

    implicitWidth: 300
    implicitHeight: content.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "white"
        opacity: 0.2
    }
    Rectangle {
        width: 4
        height: parent.height
        radius: 2
        color: card.isOutgoing ? "white" : Theme.information
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 12
        spacing: 4

        Label {
            visible: card.isOutgoing
            text: Strings.you_shared_this_contact
            color: "white"
            font.bold: true
            font.italic: true
            font.pixelSize: 12
        }
        RowLayout {
            spacing: 8

            ContactAvatar {
                objectName: "contactAvatar"
                contactType: card.contactType
                name: card.name
                radius: 20
                onTapped: card.opened()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    font.bold: true
                    color: card.textColour
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    text: card.shortKey
                    textFormat: Text.PlainText
                    color: card.textColour
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
        }
        ProgressButton {
            objectName: "addButton"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: !card.isOutgoing
            implicitHeight: 32
            label: Strings.add_contact
            onClicked: card.addRequested()
        }
    }
}
