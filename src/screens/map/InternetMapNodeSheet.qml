import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The sheet of one node of the internet map, filling the window like a page:
// its type and name, a close button, the unknown-settings note, its cards,
// who uploaded it and when.
Page {
    id: sheet

    required property InternetMapNodeSheetState screenState

    title: sheet.screenState.title

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                objectName: "closeButton"
                text: Strings.dismiss
                Accessible.name: text
                Accessible.onPressAction: sheet.screenState.goBack()
                contentItem: Icon {
                    name: "close"
                    color: Theme.onAppBar
                }
                onClicked: sheet.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: sheet.screenState.title
                subtitle: sheet.screenState.subtitle
                titleSize: 20
            }
        }
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        // The page gives the size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 8

            Item {
                Layout.preferredHeight: 0
            }
            InfoTextWidget {
                objectName: "unknownSettings"
                visible: !sheet.screenState.settingsKnown
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: Strings.radio_settings_for_this_node_are_unknown
            }
            BottomSheetActionCard {
                objectName: "addContactCard"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                iconName: "person_add"
                title: Strings.add_contact
                subtitle: Strings.add_this_node_to_your_contacts
                onTapped: sheet.screenState.choose(InternetMapNodeSheetState.AddContact)
            }
            BottomSheetActionCard {
                objectName: "copyKeyCard"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                iconName: "content_copy"
                title: Strings.copy_public_key
                subtitle: sheet.screenState.publicKeyShort
                onTapped: sheet.screenState.choose(InternetMapNodeSheetState.CopyPublicKey)
            }
            BottomSheetActionCard {
                objectName: "radioSettingsCard"
                visible: sheet.screenState.settingsKnown
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                iconName: "cell_tower"
                title: Strings.use_radio_settings
                subtitle: sheet.screenState.settingsText
                onTapped: sheet.screenState.choose(InternetMapNodeSheetState.UseRadioSettings)
            }
            BottomSheetActionCard {
                objectName: "deleteMarkerCard"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                iconName: "delete"
                title: Strings.delete_marker
                subtitle: Strings.remove_marker_from_internet_map
                onTapped: sheet.screenState.choose(InternetMapNodeSheetState.DeleteMarker)
            }
            ColumnLayout {
                objectName: "uploader"
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 2

                Label {
                    text: Strings.uploaded_by
                    font.bold: true
                }
                Label {
                    objectName: "uploaderName"
                    Layout.fillWidth: true
                    text: sheet.screenState.uploaderName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Label {
                    visible: text.length > 0
                    text: sheet.screenState.uploaderKeyShort
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                }
            }
            ColumnLayout {
                objectName: "updated"
                visible: sheet.screenState.updatedAgo.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                spacing: 2

                RowLayout {
                    spacing: 4

                    Label {
                        text: Strings.updated
                    }
                    Label {
                        objectName: "updatedAgo"
                        text: sheet.screenState.updatedAgo
                        textFormat: Text.PlainText
                        font.bold: true
                    }
                }
                Label {
                    text: sheet.screenState.updatedAt
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
