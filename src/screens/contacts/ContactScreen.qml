pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One contact: header, action cards, its fields, last advert, path and the
// extra tools, all kept current by its stored row.
Page {
    id: screen

    required property ContactScreenState screenState

    component FieldButton: ToolButton {
        id: fieldButton

        property string iconName: ""

        Accessible.name: text
        Accessible.onPressAction: clicked()
        contentItem: Icon {
            name: fieldButton.iconName
        }
    }

    component SectionHeader: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textFormat: Text.PlainText
        font.bold: true
        color: Theme.primary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    title: Strings.contact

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
                title: Strings.contact
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ScrollView {
            id: scroller

            anchors.fill: parent
            contentWidth: availableWidth

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 8

                // Header.
                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    implicitHeight: avatarHolder.implicitHeight

                    Item {
                        id: avatarHolder

                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: 80
                        implicitHeight: 80

                        GradientAvatar {
                            objectName: "avatar"
                            anchors.centerIn: parent
                            visible: screen.screenState.hasContact
                            contactType: screen.screenState.contactType
                            name: screen.screenState.displayName
                            radius: 40
                            initialsFontSize: 28
                        }
                        Rectangle {
                            objectName: "unknownAvatar"
                            anchors.fill: parent
                            visible: !screen.screenState.hasContact
                            radius: width / 2
                            color: Theme.grey600

                            Icon {
                                anchors.centerIn: parent
                                name: "question_mark"
                                color: "white"
                                size: 40
                            }
                        }
                    }
                }
                Label {
                    objectName: "displayName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.screenState.displayName
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 21
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "shortKey"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.screenState.shortKey
                    textFormat: Text.PlainText
                    color: Material.hintTextColor
                }

                // Action cards, centred, scrolling sideways when they do not fit.
                Flickable {
                    id: cardStrip

                    Layout.fillWidth: true
                    Layout.preferredHeight: cards.implicitHeight
                    contentWidth: Math.max(cards.implicitWidth, width)
                    contentHeight: cards.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: cards

                        objectName: "cards"
                        x: Math.max(0, (cardStrip.width - implicitWidth) / 2)
                        spacing: 8
                        padding: 4

                        CardButton {
                            visible: screen.screenState.canMessage
                            iconName: "send"
                            label: Strings.message
                            onClicked: screen.screenState.message()
                        }
                        CardButton {
                            visible: screen.screenState.canManage
                            iconName: "settings"
                            label: Strings.manage
                            onClicked: screen.screenState.manage()
                        }
                        CardButton {
                            visible: screen.screenState.hasContact
                            iconName: screen.screenState.favourite ? "star" : "star_border"
                            iconColor: screen.screenState.favourite ? Theme.amber700 : Material.foreground
                            label: Strings.favourite
                            onClicked: screen.screenState.toggleFavourite(true)
                        }
                        CardButton {
                            visible: screen.screenState.hasTelemetry
                            iconName: "show_chart"
                            label: Strings.telemetry
                            onClicked: screen.screenState.openTelemetry()
                        }
                        CardButton {
                            iconName: "share"
                            label: Strings.share
                            onClicked: screen.screenState.share()
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                    spacing: 8

                    ContactInfoField {
                        objectName: "nameField"
                        label: Strings.name
                        iconName: "person"
                        text: screen.screenState.hasContact ? screen.screenState.displayName : ""
                        trailing: FieldButton {
                            text: Strings.rename_contact
                            iconName: "edit"
                            onClicked: screen.screenState.rename()
                        }
                    }
                    ContactInfoField {
                        objectName: "publicKeyField"
                        label: Strings.public_key
                        iconName: "key"
                        text: screen.screenState.publicKeyText
                        trailing: FieldButton {
                            text: Strings.copy
                            iconName: "content_copy"
                            onClicked: screen.screenState.copyPublicKey()
                        }
                    }
                    ContactInfoField {
                        objectName: "positionField"
                        label: Strings.position
                        iconName: "place"
                        text: screen.screenState.positionText
                        trailing: CustomPopupMenu {
                            text: Strings.position
                            entries: [
                                TextMenuItem {
                                    iconName: "content_copy"
                                    text: Strings.copy
                                    action: () => screen.screenState.copyPosition()
                                },
                                TextMenuItem {
                                    iconName: "location_off"
                                    text: Strings.forget_position
                                    action: () => screen.screenState.forgetPosition()
                                }
                            ]
                        }
                    }
                    ContactInfoField {
                        objectName: "distanceField"
                        label: Strings.distance_away
                        iconName: "social_distance"
                        text: screen.screenState.distanceText
                    }
                    ContactInfoField {
                        objectName: "typeField"
                        label: Strings.contact_type
                        iconName: "info"
                        text: screen.screenState.typeText
                    }

                    SectionHeader {
                        text: Strings.last_advert_heard
                    }
                    ContactInfoField {
                        objectName: "lastAdvertField"
                        label: screen.screenState.lastAdvertLabel
                        iconName: "sensors"
                        text: screen.screenState.lastAdvertText
                        trailing: CustomPopupMenu {
                            text: Strings.last_advert_heard
                            entries: [
                                TextMenuItem {
                                    iconName: "clear"
                                    text: Strings.clear
                                    action: () => screen.screenState.clearLastAdvert()
                                }
                            ]
                        }
                    }

                    SectionHeader {
                        text: Strings.path
                    }
                    ContactInfoField {
                        objectName: "hopsField"
                        label: Strings.hops_away
                        iconName: "place"
                        text: screen.screenState.hopsText
                        trailing: FieldButton {
                            text: Strings.reset_path
                            iconName: "close"
                            onClicked: screen.screenState.resetPath()
                        }
                    }
                    ContactInfoField {
                        objectName: "outPathField"
                        label: Strings.out_path
                        iconName: "alt_route"
                        text: screen.screenState.outPathText
                        trailing: FieldButton {
                            text: Strings.out_path
                            iconName: "edit"
                            onClicked: screen.screenState.editPath()
                        }
                    }
                    ContactInfoField {
                        objectName: "hashSizeField"
                        label: Strings.out_path_hash_size
                        iconName: "tag"
                        text: screen.screenState.hashSizeText
                        trailing: FieldButton {
                            text: Strings.path_hash_size
                            iconName: "info_outline"
                            onClicked: screen.screenState.showHashSizeInfo()
                        }
                    }

                    SectionHeader {
                        text: Strings.extra_tools
                    }
                    SettingsListItem {
                        objectName: "favouriteRow"
                        Layout.fillWidth: true
                        visible: screen.screenState.hasContact
                        iconName: "star"
                        title: Strings.favourite
                        trailing: CheckBox {
                            checked: screen.screenState.favourite
                            Accessible.name: Strings.favourite
                            onClicked: screen.screenState.toggleFavourite(false)
                        }
                        onTapped: screen.screenState.toggleFavourite(false)
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screen.screenState.canMessage
                        iconName: "send"
                        title: Strings.send_a_message
                        onTapped: screen.screenState.message()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screen.screenState.canMessage
                        iconName: "terminal"
                        title: Strings.command_line
                        onTapped: screen.screenState.openCommandLine()
                    }
                    SettingsListItem {
                        objectName: "pingRow"
                        Layout.fillWidth: true
                        visible: screen.screenState.canPing
                        iconName: "bolt"
                        title: Strings.ping_zero_hop
                        busy: screen.screenState.pingBusy
                        longPressAction: () => screen.screenState.pingWithPrefixChoice()
                        onTapped: screen.screenState.ping()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screen.screenState.canTrace && Screens.exists("TracePathScreen")
                        iconName: "route"
                        title: Strings.trace_path
                        onTapped: screen.screenState.trace()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "security"
                        title: Strings.permissions
                        onTapped: screen.screenState.openPermissions()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screen.screenState.canManage
                        iconName: "settings"
                        title: Strings.remote_management
                        onTapped: screen.screenState.manage()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "map"
                        title: Strings.view_on_map
                        onTapped: screen.screenState.viewOnMap()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screen.screenState.hasTelemetry
                        iconName: "show_chart"
                        title: Strings.view_telemetry
                        onTapped: screen.screenState.openTelemetry()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "share"
                        title: Strings.share
                        onTapped: screen.screenState.share()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "delete"
                        iconColor: Theme.error
                        title: Strings.remove_contact
                        titleColor: Theme.error
                        onTapped: screen.screenState.remove()
                    }
                }
            }
        }
    }
}
