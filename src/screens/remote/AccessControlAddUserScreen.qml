pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One user's access level on a node and, on a sensor, its alerts.
Page {
    id: screen

    required property AccessControlAddUserScreenState screenState

    title: Strings.add_user

    header: RemoteAppBar {
        title: Strings.add_user
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveUserButton"
            iconName: "check"
            text: Strings.add_user
            busy: screen.screenState.saving
            onActivated: screen.screenState.save()
        }
    }

    ScrollView {
        anchors.fill: parent
        // The page gives the size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 16

                ContactAvatar {
                    // The name beside it says who it is.
                    Accessible.ignored: true
                    contactType: screen.screenState.userType
                    name: screen.screenState.userName
                }
                ColumnLayout {
                    Layout.fillWidth: true

                    Label {
                        Layout.fillWidth: true
                        text: screen.screenState.userName
                        textFormat: Text.PlainText
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        text: screen.screenState.userKeyText
                        color: Material.hintTextColor
                    }
                }
            }
            Pane {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Material.elevation: 1

                ColumnLayout {
                    anchors.fill: parent

                    Label {
                        text: Strings.access_level
                        font.bold: true
                    }
                    Repeater {
                        model: [{
                                "role": 1,
                                "label": Strings.read_only
                            }, {
                                "role": 2,
                                "label": Strings.read_write
                            }, {
                                "role": 3,
                                "label": Strings.admin
                            }]

                        RadioButton {
                            required property var modelData

                            text: modelData.label
                            Accessible.name: text
                            checked: screen.screenState.role === modelData.role
                            onClicked: screen.screenState.role = modelData.role
                        }
                    }
                }
            }
            Pane {
                objectName: "alertsCard"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: screen.screenState.showsAlerts
                Material.elevation: 1

                ColumnLayout {
                    anchors.fill: parent

                    Label {
                        text: Strings.alerts
                        font.bold: true
                    }
                    CheckBox {
                        text: Strings.receive_low_priority
                        Accessible.name: text
                        checked: screen.screenState.receiveLowPriority
                        onToggled: screen.screenState.receiveLowPriority = checked
                    }
                    CheckBox {
                        text: Strings.receive_high_priority
                        Accessible.name: text
                        checked: screen.screenState.receiveHighPriority
                        onToggled: screen.screenState.receiveHighPriority = checked
                    }
                }
            }
        }
    }
}
