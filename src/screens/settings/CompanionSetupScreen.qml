pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// What a companion setup link offers: an introduction, the radio preset,
// and the channels and contacts to add, each applied by its own button.
Page {
    id: screen

    required property CompanionSetupScreenState screenState

    title: Strings.device_setup

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "closeButton"
                // Named as every screen's way back.
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.dismiss()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.device_setup
            }
        }
    }

    footer: Pane {
        visible: screen.screenState.hasRadioSettings && !screen.screenState.invalid

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right

            ProgressButton {
                objectName: "footerJoinButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                visible: !screen.screenState.joined
                label: Strings.join_mesh
                busy: screen.screenState.busy
                onClicked: screen.screenState.configureRadioSettings()
            }
            ProgressOutlinedTextButtonWidget {
                objectName: "footerDismissButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                visible: screen.screenState.joined
                label: Strings.dismiss
                onClicked: screen.screenState.dismiss()
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        EmptyStateActionWidget {
            objectName: "invalidSetup"
            anchors.fill: parent
            visible: screen.screenState.invalid
            iconName: "qr_code"
            title: Strings.invalid_setup_code
            subtitle: Strings.the_data_is_not_in_the_correct_format
            actionLabel: Strings.dismiss
            action: () => screen.screenState.dismiss()
        }

        Flickable {
            objectName: "setupList"
            anchors.fill: parent
            visible: !screen.screenState.invalid
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: column

                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8

                // The introduction.
                Pane {
                    objectName: "introductionCard"
                    Layout.fillWidth: true
                    visible: screen.screenState.title.length > 0 || screen.screenState.description.length > 0
                    Material.elevation: 1

                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 8

                        Label {
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: screen.screenState.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 20
                            font.weight: Font.Medium
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: screen.screenState.description
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            visible: screen.screenState.website.length > 0
                            implicitHeight: 1
                            color: Theme.outline
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: screen.screenState.hasRadioSettings || screen.screenState.hasWebsite
                            spacing: 4

                            ProgressButton {
                                objectName: "joinButton"
                                visible: screen.screenState.hasRadioSettings && !screen.screenState.joined
                                label: Strings.join_mesh
                                backgroundColor: "#1F2937"
                                onClicked: screen.screenState.configureRadioSettings()
                            }
                            Button {
                                objectName: "joinedButton"
                                visible: screen.screenState.hasRadioSettings && screen.screenState.joined
                                text: Strings.joined
                                flat: true
                                icon.name: "check"
                                Accessible.name: text
                                Accessible.onPressAction: clicked()
                                onClicked: screen.screenState.configureRadioSettings()
                            }
                            Button {
                                objectName: "websiteButton"
                                visible: screen.screenState.hasWebsite
                                flat: true
                                text: screen.screenState.websiteLabel
                                // A screen reader says the address when the label is empty.
                                Accessible.name: text.length > 0 ? text : screen.screenState.website
                                Accessible.onPressAction: clicked()
                                onClicked: screen.screenState.openWebsite()
                            }
                        }
                    }
                }

                // The radio preset.
                SettingsHeading {
                    visible: screen.screenState.hasRadioSettings
                    title: Strings.radio_settings
                }
                Pane {
                    objectName: "presetCard"
                    Layout.fillWidth: true
                    visible: screen.screenState.hasRadioSettings
                    Material.elevation: 1
                    padding: 0

                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 0

                        ItemDelegate {
                            objectName: "presetRow"
                            Layout.fillWidth: true
                            focusPolicy: Qt.StrongFocus
                            text: screen.screenState.presetTitle
                            Accessible.name: screen.screenState.presetTitle
                            Accessible.description: screen.screenState.presetDescription
                            Accessible.onPressAction: clicked()
                            onClicked: screen.screenState.detailsExpanded = !screen.screenState.detailsExpanded

                            contentItem: RowLayout {
                                spacing: 8

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Label {
                                        Layout.fillWidth: true
                                        text: screen.screenState.presetTitle
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.weight: Font.Medium
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: screen.screenState.presetDescription
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: 12
                                        color: Material.hintTextColor
                                    }
                                }
                                Icon {
                                    name: screen.screenState.detailsExpanded ? "keyboard_arrow_down"
                                                                             : "keyboard_arrow_right"
                                }
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            visible: screen.screenState.detailsExpanded
                            implicitHeight: 1
                            color: Theme.outline
                        }
                        Label {
                            objectName: "presetDetails"
                            Layout.fillWidth: true
                            Layout.margins: 16
                            visible: screen.screenState.detailsExpanded
                            text: screen.screenState.detailsText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                        }
                    }
                }

                // The channels.
                SettingsHeading {
                    visible: screen.screenState.channels.length > 0
                    title: Strings.suggested_channels
                }
                Repeater {
                    model: screen.screenState.channels

                    Pane {
                        id: channelCard

                        required property var modelData

                        objectName: "channelCard"
                        Layout.fillWidth: true
                        Material.elevation: 1

                        RowLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 12

                            GradientAvatar {
                                backgroundColor: "#607E8C"
                                name: channelCard.modelData.name
                                content: Icon {
                                    name: channelCard.modelData.icon
                                    color: "white"
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Label {
                                    Layout.fillWidth: true
                                    text: channelCard.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: channelCard.modelData.typeLabel
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Material.hintTextColor
                                }
                            }
                            Icon {
                                objectName: "channelAdded"
                                visible: channelCard.modelData.added
                                name: "check"
                                color: Theme.success
                            }
                            ProgressOutlinedTextButtonWidget {
                                objectName: "addChannelButton"
                                visible: !channelCard.modelData.added
                                implicitHeight: 40
                                label: Strings.add
                                busy: channelCard.modelData.adding
                                Accessible.name: Strings.add + " " + channelCard.modelData.name
                                onClicked: screen.screenState.addChannel(channelCard.modelData.index)
                            }
                        }
                    }
                }

                // The contacts.
                SettingsHeading {
                    visible: screen.screenState.contacts.length > 0
                    title: Strings.suggested_contacts
                }
                Repeater {
                    model: screen.screenState.contacts

                    Pane {
                        id: contactCard

                        required property var modelData

                        objectName: "contactCard"
                        Layout.fillWidth: true
                        Material.elevation: 1

                        RowLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 12

                            GradientAvatar {
                                contactType: contactCard.modelData.type
                                name: contactCard.modelData.name
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Label {
                                    Layout.fillWidth: true
                                    text: contactCard.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: contactCard.modelData.shortKey
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Material.hintTextColor
                                }
                            }
                            Icon {
                                objectName: "contactAdded"
                                visible: contactCard.modelData.added
                                name: "check"
                                color: Theme.success
                            }
                            ProgressOutlinedTextButtonWidget {
                                objectName: "addContactButton"
                                visible: !contactCard.modelData.added
                                implicitHeight: 40
                                label: Strings.add
                                busy: contactCard.modelData.adding
                                Accessible.name: Strings.add + " " + contactCard.modelData.name
                                onClicked: screen.screenState.addContact(contactCard.modelData.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
