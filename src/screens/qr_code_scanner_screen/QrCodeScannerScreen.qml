pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Trellune

// Scanning a QR code: the live camera on black, or a picked photo through the
// app bar's photo button. The first code found closes the screen with it.
Page {
    id: screen

    required property QrCodeScannerScreenState screenState

    title: Strings.scan_qr_code

    // The view gives the camera its video item.
    Component.onCompleted: screen.screenState.startCamera(videoOutput)

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.scan_qr_code
            }
            ToolButton {
                objectName: "photoButton"
                text: Strings.select_file
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: text
                contentItem: Icon {
                    name: "photo"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.pickPhoto()
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Rectangle {
            anchors.fill: parent
            color: "black"

            VideoOutput {
                id: videoOutput

                objectName: "videoOutput"
                anchors.fill: parent
                visible: screen.screenState.cameraAvailable
                fillMode: VideoOutput.PreserveAspectCrop
            }

            ColumnLayout {
                objectName: "noCamera"
                anchors.centerIn: parent
                visible: !screen.screenState.cameraAvailable
                spacing: 12

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "no_photography"
                    size: 64
                    color: "white"
                }
                Label {
                    objectName: "noCameraText"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.screenState.cameraMessage
                    textFormat: Text.PlainText
                    color: "white"
                }
            }
        }
    }
}
