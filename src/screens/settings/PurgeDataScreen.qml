import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One row that deletes the radio's contacts, with the progress below it.
Page {
    id: screen

    required property PurgeDataScreenState screenState

    title: Strings.purge_data

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.purge_data
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        InfoTextWidget {
            Layout.fillWidth: true
            text: Strings.from_here_you_can_purge_data_from_the_app_and_your_trellune_device
        }
        SettingsListItem {
            objectName: "purgeContactsRow"
            Layout.fillWidth: true
            iconName: "delete"
            title: screen.screenState.rowTitle
            subtitle: screen.screenState.rowSubtitle
            busy: screen.screenState.busy
            onTapped: screen.screenState.purgeContacts()
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
