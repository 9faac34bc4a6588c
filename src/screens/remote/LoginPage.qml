import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The body of the repeater, room server and sensor login screens: the heading, the
// password field, the remember row, the login button with its path menu on a
// long press, "Resume Session" where a session is stored, and the foot text.
Page {
    id: page

    required property LoginScreenState loginState

    title: loginState.title

    header: RemoteAppBar {
        title: page.loginState.title
        subtitle: page.loginState.subtitle
        onBack: page.loginState.goBack()

        CustomPopupMenu {
            objectName: "loginMenu"
            visible: !page.loginState.room
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    text: Strings.details
                    action: () => page.loginState.openDetails()
                },
                TextMenuItem {
                    text: Strings.set_path
                    action: () => page.loginState.openSetPath()
                },
                TextMenuItem {
                    text: Strings.reset_path
                    action: () => page.loginState.resetPath()
                }
            ]
        }
        CustomPopupMenu {
            objectName: "roomLoginMenu"
            visible: page.loginState.room
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    text: Strings.details
                    action: () => page.loginState.openDetails()
                },
                TextMenuItem {
                    text: Strings.set_path
                    action: () => page.loginState.openSetPath()
                },
                TextMenuItem {
                    text: Strings.reset_path
                    action: () => page.loginState.resetPath()
                },
                TextMenuItem {
                    text: Strings.view_messages_offline
                    action: () => page.loginState.viewMessagesOffline()
                }
            ]
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(300, parent.width - 32)
                x: (parent.width - width) / 2
                spacing: 12

                Item {
                    Layout.preferredHeight: 24
                }
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: page.loginState.room ? "groups" : "lock"
                    size: 72
                    color: Theme.primary
                }
                Label {
                    Layout.fillWidth: true
                    visible: page.loginState.room
                    horizontalAlignment: Text.AlignHCenter
                    text: page.loginState.contactName
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 18
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    visible: !page.loginState.room
                    horizontalAlignment: Text.AlignHCenter
                    text: Strings.authentication_required
                    font.bold: true
                    font.pixelSize: 18
                }
                Label {
                    objectName: "descriptionText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.loginState.description
                    wrapMode: Text.Wrap
                }
                PasswordField {
                    Layout.fillWidth: true
                    text: page.loginState.password
                    passwordVisible: page.loginState.passwordVisible
                    onTextChanged: page.loginState.password = text
                    onVisibilityToggled: page.loginState.passwordVisible = !page.loginState.passwordVisible
                }
                RememberPasswordRow {
                    Layout.fillWidth: true
                    remembered: page.loginState.rememberPassword
                    onChangeRequested: remember => page.loginState.rememberPassword = remember
                }
                ProgressButton {
                    id: loginButton

                    objectName: "loginButton"
                    Layout.fillWidth: true
                    label: page.loginState.loginButtonText
                    busy: page.loginState.busy
                    onClicked: {
                        FocusUtil.dismissKeyboard(loginButton);
                        page.loginState.login();
                    }
                    onLongPressStarted: {
                        FocusUtil.dismissKeyboard(loginButton);
                        pathMenu.fitToEntries(loginButton);
                        pathMenu.popup();
                    }

                    RoundedMenu {
                        id: pathMenu

                        objectName: "pathMenu"

                        TitledMenuItem {
                            objectName: "loginViaPath"
                            iconName: "route"
                            text: Strings.log_in
                            subtitle: Strings.log_in_via_current_path
                            onTriggered: page.loginState.login()
                        }
                        TitledMenuItem {
                            objectName: "loginDirect"
                            iconName: "connect_without_contact"
                            text: Strings.log_in + " • " + Strings.direct
                            subtitle: page.loginState.directSubtitle
                            onTriggered: page.loginState.loginDirect()
                        }
                        TitledMenuItem {
                            objectName: "loginFlood"
                            iconName: "cell_tower"
                            text: Strings.log_in + " • " + Strings.flood
                            subtitle: Strings.log_in_via_all_repeaters
                            onTriggered: page.loginState.loginFlood()
                        }
                    }
                }
                ProgressOutlinedTextButtonWidget {
                    objectName: "resumeSessionButton"
                    Layout.fillWidth: true
                    visible: page.loginState.resumeSessionAvailable
                    label: Strings.resume_session
                    onClicked: page.loginState.useExistingSession()
                }
                Label {
                    objectName: "hintText"
                    Layout.fillWidth: true
                    visible: text !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: page.loginState.hint
                    color: Material.hintTextColor
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
