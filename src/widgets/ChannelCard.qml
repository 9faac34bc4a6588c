import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A channel shared in a message: a card with a coloured left border, the
// channel's icon, name, type and region scope. An own message's card says
// it was shared from here; a received one offers "Add Channel". Tapping the
// icon or the button opens the channel, or the form to add it.
Item {
    id: card

    property string name: ""
    property string iconName: "lock"
    property string typeLabel: ""
    // The scope without its first "#"; empty for none.
    property string regionScope: ""
    property bool isOutgoing: false

    signal opened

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
            text: Strings.you_shared_this_channel
            color: "white"
            font.bold: true
            font.italic: true
            font.pixelSize: 12
        }
        RowLayout {
            spacing: 8

            RoundButton {
                objectName: "channelIcon"
                implicitWidth: 40
                implicitHeight: 40
                text: card.name
                Accessible.name: card.name
                background: Rectangle {
                    radius: 20
                    color: Theme.neutral
                }
                contentItem: Icon {
                    name: card.iconName
                    color: "white"
                }
                onClicked: card.opened()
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
                    text: card.typeLabel
                    color: card.textColour
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: card.regionScope.length > 0
                    spacing: 2

                    Icon {
                        name: "subdirectory_arrow_right"
                        size: 14
                        color: card.textColour
                    }
                    Label {
                        objectName: "regionScope"
                        Layout.fillWidth: true
                        text: Strings.region + ": " + card.regionScope
                        textFormat: Text.PlainText
                        color: card.textColour
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
            }
        }
        ProgressButton {
            objectName: "addButton"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: !card.isOutgoing
            implicitHeight: 32
            label: Strings.add_channel
            onClicked: card.opened()
        }
    }
}
