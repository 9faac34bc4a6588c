pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One heard node: header, action cards, its fields, last advert, advert path
// and the extra tools.
Page {
    id: screen

    required property DiscoveredContactScreenState screenState

    title: Strings.discovered_contact

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.discovered_contact
            }
        }
    }

    component Field: ColumnLayout {
        id: field

        property string label: ""
        property string value: ""
        property string iconName: ""
        property bool copyable: false

        signal copyClicked

        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 8
        spacing: 2

        Label {
            visible: field.label.length > 0
            text: field.label
            opacity: 0.7
            font.pixelSize: 12
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Icon {
                visible: field.iconName.length > 0
                name: field.iconName
                size: 20
                color: Theme.onBackground
            }
            Label {
                Layout.fillWidth: true
                text: field.value
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                Accessible.name: field.label + ": " + field.value
            }
            ToolButton {
                visible: field.copyable
                text: Strings.copy + " " + field.label
                Accessible.name: text
                contentItem: Icon {
                    name: "content_copy"
                    size: 20
                    color: Theme.onBackground
                }
                onClicked: field.copyClicked()
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 10

            Item {
                Layout.preferredHeight: 8
            }
            GradientAvatar {
                Layout.alignment: Qt.AlignHCenter
                visible: screen.screenState.hasRow
                contactType: screen.screenState.type
                name: screen.screenState.name
                radius: 40
                initialsFontSize: 28
                tapAction: () => screen.screenState.showType()
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                visible: !screen.screenState.hasRow
                width: 80
                height: 80
                radius: 40
                color: Theme.grey600

                Icon {
                    anchors.centerIn: parent
                    name: "question_mark"
                    size: 40
                    color: "white"
                }
            }
            Label {
                objectName: "headerName"
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.title
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.shortKey
                opacity: 0.7
            }
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: cards.implicitHeight
                contentWidth: cards.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: cards

                    x: Math.max(0, (parent.width - implicitWidth) / 2)
                    spacing: 8

                    CardButton {
                        objectName: "addCard"
                        visible: screen.screenState.hasRow && !screen.screenState.added
                        iconName: "person_add"
                        label: Strings.add
                        onClicked: screen.screenState.add()
                    }
                    CardButton {
                        objectName: "addedCard"
                        visible: screen.screenState.added
                        iconName: "check"
                        label: Strings.added
                        onClicked: screen.screenState.showAdded()
                    }
                    CardButton {
                        objectName: "viewCard"
                        visible: screen.screenState.added
                        iconName: "person"
                        label: Strings.view
                        onClicked: screen.screenState.viewContact()
                    }
                    CardButton {
                        objectName: "shareCard"
                        iconName: "share"
                        label: Strings.share
                        onClicked: screen.screenState.share()
                    }
                }
            }
            Field {
                label: Strings.name
                value: screen.screenState.name
                iconName: "person"
            }
            Field {
                label: Strings.public_key
                value: screen.screenState.keyText
                iconName: "key"
                copyable: true
                onCopyClicked: screen.screenState.copyKey()
            }
            Field {
                label: Strings.position
                value: screen.screenState.positionText
                iconName: "location_on"
                copyable: true
                onCopyClicked: screen.screenState.copyPosition()
            }
            Field {
                label: Strings.distance_away
                value: screen.screenState.distanceText
                iconName: "straighten"
            }
            Field {
                label: Strings.contact_type
                value: screen.screenState.typeLabel
                iconName: "category"
            }
            ListViewHeaderWidget {
                Layout.fillWidth: true
                title: Strings.last_advert_heard
            }
            Field {
                label: screen.screenState.lastAdvertAgo
                value: screen.screenState.lastAdvertText
                iconName: "schedule"
            }
            ListViewHeaderWidget {
                Layout.fillWidth: true
                title: Strings.advert_path
            }
            Field {
                label: Strings.hops_away
                value: screen.screenState.hopsText
                iconName: "route"
            }
            Field {
                label: Strings.advert_path
                value: screen.screenState.pathText
                iconName: "timeline"
            }
            RowLayout {
                Layout.fillWidth: true

                Field {
                    label: Strings.advert_path_hash_size
                    value: screen.screenState.bytesPerHopText
                    iconName: "tag"
                }
                ToolButton {
                    objectName: "hashSizeInfoButton"
                    text: Strings.path_hash_size
                    Accessible.name: text
                    contentItem: Icon {
                        name: "info"
                        color: Theme.onBackground
                    }
                    onClicked: screen.screenState.showPathHashSizeInfo()
                }
            }
            ListViewHeaderWidget {
                Layout.fillWidth: true
                title: Strings.extra_tools
            }
            SettingsListItem {
                Layout.fillWidth: true
                iconName: "route"
                title: Strings.view_advert_path
                onTapped: screen.screenState.viewAdvertPath()
            }
            SettingsListItem {
                Layout.fillWidth: true
                iconName: "map"
                title: Strings.view_on_discover_map
                onTapped: screen.screenState.viewOnMap()
            }
            SettingsListItem {
                Layout.fillWidth: true
                iconName: "share"
                title: Strings.share
                onTapped: screen.screenState.share()
            }
            SettingsListItem {
                objectName: "removeEntry"
                Layout.fillWidth: true
                iconName: "delete"
                title: Strings.remove_from_discover
                onTapped: screen.screenState.removeFromDiscover()
            }
        }
    }
}
