pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The page of a node's on/off mode: the mode with its status and refresh,
// the description and the Enable and Disable buttons. The screen binds
// `modeState` to its state.
Page {
    id: page

    required property NodeModeScreenState modeState

    title: modeState.title

    header: RemoteAppBar {
        title: page.modeState.title
        subtitle: page.modeState.subtitle
        onBack: page.modeState.goBack()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        RowLayout {
            Layout.fillWidth: true

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    text: page.modeState.modeTitle
                    font.bold: true
                }
                Label {
                    objectName: "modeStatus"
                    text: page.modeState.statusText
                    color: page.modeState.mode === "enabled" ? Theme.success
                                                              : page.modeState.mode === "disabled" ? Theme.failure
                                                                                                   : Material.foreground
                }
            }
            ProgressActionButtonWidget {
                objectName: "getModeButton"
                iconName: "refresh"
                text: Strings.reload + " " + page.modeState.modeTitle
                busy: page.modeState.fetching
                onActivated: page.modeState.getMode()
            }
        }
        Label {
            Layout.fillWidth: true
            text: page.modeState.description
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ProgressButton {
                objectName: "enableButton"
                Layout.fillWidth: true
                implicitHeight: 40
                label: Strings.enable
                busy: page.modeState.enabling
                onClicked: page.modeState.enable()
            }
            ProgressOutlinedTextButtonWidget {
                objectName: "disableButton"
                Layout.fillWidth: true
                implicitHeight: 40
                label: Strings.disable
                busy: page.modeState.disabling
                onClicked: page.modeState.disable()
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
