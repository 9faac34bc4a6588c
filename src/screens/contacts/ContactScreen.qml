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

    // The screen's argument: the contact's key in hexadecimal.
    property string publicKey: ""
    // The state, for tests.
    readonly property alias contactState: screenState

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

    ContactScreenState {
        id: screenState
    }

    Component.onCompleted: screenState.open(publicKey)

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
                onClicked: screenState.goBack()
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
                            visible: screenState.hasContact
                            contactType: screenState.contactType
                            name: screenState.displayName
                            radius: 40
                            initialsFontSize: 28
                        }
                        Rectangle {
                            objectName: "unknownAvatar"
                            anchors.fill: parent
                            visible: !screenState.hasContact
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
                    text: screenState.displayName
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 21
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "shortKey"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screenState.shortKey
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
                            visible: screenState.canMessage
                            iconName: "send"
                            label: Strings.message
                            onClicked: screenState.message()
                        }
                        CardButton {
                            visible: screenState.canManage
                            iconName: "settings"
                            label: Strings.manage
                            onClicked: screenState.manage()
                        }
                        CardButton {
                            visible: screenState.hasContact
                            iconName: screenState.favourite ? "star" : "star_border"
                            iconColor: screenState.favourite ? Theme.amber700 : Material.foreground
                            label: Strings.favourite
                            onClicked: screenState.toggleFavourite(true)
                        }
                        CardButton {
                            visible: screenState.hasTelemetry
                            iconName: "show_chart"
                            label: Strings.telemetry
                            onClicked: screenState.openTelemetry()
                        }
                        CardButton {
                            iconName: "share"
                            label: Strings.share
                            onClicked: screenState.share()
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
                        text: screenState.hasContact ? screenState.displayName : ""
                        trailing: FieldButton {
                            text: Strings.rename_contact
                            iconName: "edit"
                            onClicked: screenState.rename()
                        }
                    }
                    ContactInfoField {
                        objectName: "publicKeyField"
                        label: Strings.public_key
                        iconName: "key"
                        text: screenState.publicKeyText
                        trailing: FieldButton {
                            text: Strings.copy
                            iconName: "content_copy"
                            onClicked: screenState.copyPublicKey()
                        }
                    }
                    ContactInfoField {
                        objectName: "positionField"
                        label: Strings.position
                        iconName: "place"
                        text: screenState.positionText
                        trailing: CustomPopupMenu {
                            text: Strings.position
                            entries: [
                                TextMenuItem {
                                    iconName: "content_copy"
                                    text: Strings.copy
                                    action: () => screenState.copyPosition()
                                },
                                TextMenuItem {
                                    iconName: "location_off"
                                    text: Strings.forget_position
                                    action: () => screenState.forgetPosition()
                                }
                            ]
                        }
                    }
                    ContactInfoField {
                        objectName: "distanceField"
                        label: Strings.distance_away
                        iconName: "social_distance"
                        text: screenState.distanceText
                    }
                    ContactInfoField {
                        objectName: "typeField"
                        label: Strings.contact_type
                        iconName: "info"
                        text: screenState.typeText
                    }

                    SectionHeader {
                        text: Strings.last_advert_heard
                    }
                    ContactInfoField {
                        objectName: "lastAdvertField"
                        label: screenState.lastAdvertLabel
                        iconName: "sensors"
                        text: screenState.lastAdvertText
                        trailing: CustomPopupMenu {
                            text: Strings.last_advert_heard
                            entries: [
                                TextMenuItem {
                                    iconName: "clear"
                                    text: Strings.clear
                                    action: () => screenState.clearLastAdvert()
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
                        text: screenState.hopsText
                        trailing: FieldButton {
                            text: Strings.reset_path
                            iconName: "close"
                            onClicked: screenState.resetPath()
                        }
                    }
                    ContactInfoField {
                        objectName: "outPathField"
                        label: Strings.out_path
                        iconName: "alt_route"
                        text: screenState.outPathText
                        trailing: FieldButton {
                            text: Strings.out_path
                            iconName: "edit"
                            onClicked: screenState.editPath()
                        }
                    }
                    ContactInfoField {
                        objectName: "hashSizeField"
                        label: Strings.out_path_hash_size
                        iconName: "tag"
                        text: screenState.hashSizeText
                        trailing: FieldButton {
                            text: Strings.path_hash_size
                            iconName: "info_outline"
                            onClicked: screenState.showHashSizeInfo()
                        }
                    }

                    SectionHeader {
                        text: Strings.extra_tools
                    }
                    SettingsListItem {
                        objectName: "favouriteRow"
                        Layout.fillWidth: true
                        visible: screenState.hasContact
                        iconName: "star"
                        title: Strings.favourite
                        trailing: CheckBox {
                            checked: screenState.favourite
                            Accessible.name: Strings.favourite
                            onClicked: screenState.toggleFavourite(false)
                        }
                        onTapped: screenState.toggleFavourite(false)
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screenState.canMessage
                        iconName: "send"
                        title: Strings.send_a_message
                        onTapped: screenState.message()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screenState.canMessage
                        iconName: "terminal"
                        title: Strings.command_line
                        onTapped: screenState.openCommandLine()
                    }
                    SettingsListItem {
                        objectName: "pingRow"
                        Layout.fillWidth: true
                        visible: screenState.canPing
                        iconName: "bolt"
                        title: Strings.ping_zero_hop
                        busy: screenState.pingBusy
                        longPressAction: () => screenState.pingWithPrefixChoice()
                        onTapped: screenState.ping()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screenState.canTrace && Screens.exists("TracePathScreen")
                        iconName: "route"
                        title: Strings.trace_path
                        onTapped: screenState.trace()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "security"
                        title: Strings.permissions
                        onTapped: screenState.openPermissions()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screenState.canManage
                        iconName: "settings"
                        title: Strings.remote_management
                        onTapped: screenState.manage()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "map"
                        title: Strings.view_on_map
                        onTapped: screenState.viewOnMap()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        visible: screenState.hasTelemetry
                        iconName: "show_chart"
                        title: Strings.view_telemetry
                        onTapped: screenState.openTelemetry()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "share"
                        title: Strings.share
                        onTapped: screenState.share()
                    }
                    SettingsListItem {
                        Layout.fillWidth: true
                        iconName: "delete"
                        iconColor: Theme.error
                        title: Strings.remove_contact
                        titleColor: Theme.error
                        onTapped: screenState.remove()
                    }
                }
            }
        }
    }
}
