import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The last page of the setup: a check mark and the way out.
SetupPage {
    id: page

    signal done

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 96
        implicitHeight: 96
        radius: 48
        color: Theme.success

        Icon {
            anchors.centerIn: parent
            name: "check"
            color: "white"
            size: 56
        }
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.setup_complete
        font.bold: true
        font.pixelSize: 20
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.your_trellune_device_is_ready_to_go
        wrapMode: Text.Wrap
    }
    ProgressButton {
        objectName: "doneButton"
        Layout.fillWidth: true
        label: Strings.continue_
        onClicked: page.done()
    }
}
