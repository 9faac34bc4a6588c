import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The first page of the setup: the logo and a welcome.
SetupPage {
    id: page

    signal next

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 120
        implicitHeight: 120
        radius: 60
        color: "white"
        border.color: Theme.grey300

        Image {
            anchors.centerIn: parent
            width: 84
            height: 84
            source: "qrc:/assets/images/logo_stacked.png"
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.welcome_to_trellune
        font.bold: true
        font.pixelSize: 20
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.lets_configure_your_new_device
        wrapMode: Text.Wrap
    }
    ProgressButton {
        objectName: "continueButton"
        Layout.fillWidth: true
        label: Strings.continue_
        onClicked: page.next()
    }
}
