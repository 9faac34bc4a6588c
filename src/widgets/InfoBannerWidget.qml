import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A full-width coloured strip: a white icon (a spinner while loading), the
// text in white and, with a close action, a white close icon that runs it.
Rectangle {
    id: banner

    property string text: ""
    property bool loading: false
    property string iconName: "info"
    property color colour: Theme.information
    // A function run by the close icon, or null for no close icon.
    property var closeAction: null

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    color: colour

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        Icon {
            objectName: "bannerIcon"
            visible: !banner.loading
            name: banner.iconName
            color: "white"
        }
        BusyIndicator {
            objectName: "busyIndicator"
            visible: banner.loading
            running: banner.loading
            implicitWidth: 24
            implicitHeight: 24
            Material.accent: "white"
        }
        Label {
            Layout.fillWidth: true
            text: banner.text
            textFormat: Text.PlainText
            color: "white"
            wrapMode: Text.Wrap
        }
        ToolButton {
            objectName: "closeButton"
            visible: typeof banner.closeAction === "function"
            implicitWidth: 32
            implicitHeight: 32
            padding: 4
            text: Strings.dismiss
            Accessible.name: text
            Accessible.onPressAction: clicked()
            contentItem: Icon {
                name: "close"
                color: "white"
                size: 20
            }
            onClicked: {
                const close = banner.closeAction;
                if (typeof close === "function")
                    close();
            }
        }
    }
}
